// The file dialog on GTK's file chooser, driven from a timer source of the modal loop as a user
// would: look at the panel, pick something, confirm or cancel.

#include "zq/apx/FileDialog.h"
#include "zq/fnd/FileTypeManager.h"

#include <boost/filesystem.hpp>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

using namespace ZQ::APX;
using ZQ::FND::FileName;
using ZQ::FND::FileTypeManager;
namespace fs = boost::filesystem;

namespace {

// What the driver saw of the panel.
struct Seen {
    std::string title;
    std::string folder;
    std::string name;
    std::string chosen; // the file selected when the panel answered
    GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
    std::vector<std::string> filters;
    std::vector<std::vector<bool>> filterMatches; // per filter: matches of kProbes
};

const char* const kProbes[] = {"take.wav", "TAKE.AIFF", "notes.txt"};

GtkFileChooser* openChooser()
{
    GtkFileChooser* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = GTK_FILE_CHOOSER(w->data);
    g_list_free(windows);
    return found;
}

std::string takeString(gchar* text)
{
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

Seen look(GtkFileChooser* chooser)
{
    Seen seen;
    seen.title = gtk_window_get_title(GTK_WINDOW(chooser)) ? gtk_window_get_title(GTK_WINDOW(chooser)) : "";
    seen.folder = takeString(gtk_file_chooser_get_current_folder(chooser));
    seen.action = gtk_file_chooser_get_action(chooser);
    if (seen.action == GTK_FILE_CHOOSER_ACTION_SAVE)
        seen.name = takeString(gtk_file_chooser_get_current_name(chooser));
    seen.chosen = takeString(gtk_file_chooser_get_filename(chooser));
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    for (GSList* f = filters; f != nullptr; f = f->next) {
        GtkFileFilter* filter = GTK_FILE_FILTER(f->data);
        seen.filters.push_back(gtk_file_filter_get_name(filter));
        std::vector<bool> matches;
        for (const char* probe : kProbes) {
            GtkFileFilterInfo info{GTK_FILE_FILTER_DISPLAY_NAME, nullptr, nullptr, probe, nullptr};
            matches.push_back(gtk_file_filter_filter(filter, &info));
        }
        seen.filterMatches.push_back(matches);
    }
    g_slist_free(filters);
    return seen;
}

// Runs the dialog; once the panel is up, `act` is called on it until it answers a response, and
// the panel is looked at just before that response. A panel that gets no answer in time is
// cancelled, and the test fails: a refusal seen then would prove nothing.
struct Driven {
    bool confirmed = false;
    std::optional<GtkResponseType> answer; // the one `act` gave
    Seen seen;
};

using Act = std::function<std::optional<GtkResponseType>(GtkFileChooser*)>;

Driven drive(FileDialog& dialog, FileDialog::eFileAction action, Act act)
{
    struct State {
        Act act;
        Driven* driven;
        bool looked = false;
        bool gaveUp = false;
        gint64 giveUp = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    };
    Driven result;
    State state{std::move(act), &result};
    const guint source = g_timeout_add(
        10,
        [](gpointer data) -> gboolean {
            auto* s = static_cast<State*>(data);
            GtkFileChooser* chooser = openChooser();
            if (chooser == nullptr)
                return G_SOURCE_CONTINUE;
            const auto response = s->act(chooser);
            if (!response && g_get_monotonic_time() <= s->giveUp)
                return G_SOURCE_CONTINUE;
            s->gaveUp = s->gaveUp || !response;
            if (!s->looked) {
                s->driven->seen = look(chooser);
                s->driven->answer = response;
            }
            s->looked = true;
            // Answered again on later ticks: the chooser may let a response pass only once it is ready.
            gtk_dialog_response(GTK_DIALOG(chooser), response.value_or(GTK_RESPONSE_CANCEL));
            return G_SOURCE_CONTINUE; // removed below, after the dialog has closed
        },
        &state);
    result.confirmed = dialog.doModal(action, nullptr);
    g_source_remove(source);
    EXPECT_FALSE(state.gaveUp) << "the panel never got its answer";
    return result;
}

// Answers once the panel shows a folder (it loads the start folder in the background).
Act onceAFolderIsShown(Act act)
{
    return [act](GtkFileChooser* chooser) -> std::optional<GtkResponseType> {
        if (takeString(gtk_file_chooser_get_current_folder(chooser)).empty())
            return std::nullopt;
        return act(chooser);
    };
}

// Picks the file (once its folder is shown) and confirms.
Act pick(const fs::path& file)
{
    return onceAFolderIsShown([file](GtkFileChooser* chooser) -> std::optional<GtkResponseType> {
        if (takeString(gtk_file_chooser_get_filename(chooser)) != file.string()) {
            gtk_file_chooser_select_filename(chooser, file.c_str());
            return std::nullopt;
        }
        return GTK_RESPONSE_ACCEPT;
    });
}

class FileDialogGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)); }
    void SetUp() override
    {
        FileTypeManager::init();
        dir = fs::canonical(fs::temp_directory_path()) / fs::unique_path("zq-file-dialog-%%%%%%");
        fs::create_directories(dir / "sub");
        for (const char* name : {"take.wav", "notes.txt"})
            std::ofstream(dir / name) << "x";
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        FileTypeManager::deInit();
    }
    FileName folderName(const fs::path& path) const { return FileName(fs::path(path.string() + "/")); }

    fs::path dir;
};

TEST_F(FileDialogGuiTest, OpeningReturnsTheChosenFileWithItsType)
{
    FileDialog dialog;
    dialog.setCaption("Pick a take");
    dialog.setInitialFileOrDirectory(folderName(dir));
    const Driven driven = drive(dialog, FileDialog::eOpenFile, pick(dir / "take.wav"));
    ASSERT_TRUE(driven.confirmed);
    EXPECT_EQ(driven.seen.title, "Pick a take");
    EXPECT_EQ(driven.seen.folder, dir.string());
    EXPECT_EQ(driven.seen.action, GTK_FILE_CHOOSER_ACTION_OPEN);
    EXPECT_EQ(dialog.getFileName().getFilesystemPath(), (dir / "take.wav").string());
    EXPECT_EQ(dialog.getFileName().getType(), FileTypeManager::getStdType(FileTypeManager::eTypeWAV));
}

TEST_F(FileDialogGuiTest, CancellingReturnsNothingAndForgetsTheEarlierAnswer)
{
    FileDialog dialog;
    dialog.setInitialFileOrDirectory(folderName(dir));
    ASSERT_TRUE(drive(dialog, FileDialog::eOpenFile, pick(dir / "notes.txt")).confirmed);
    EXPECT_FALSE(drive(dialog, FileDialog::eOpenFile, [](GtkFileChooser*) { return GTK_RESPONSE_CANCEL; }).confirmed);
    EXPECT_EQ(dialog.getFileName().getMode(), FileName::eEmpty);
    EXPECT_FALSE(dialog.doModal(FileDialog::eFileAction(3), nullptr)); // shows nothing
}

TEST_F(FileDialogGuiTest, SavingProposesTheInitialFileAndReturnsTheNameConfirmed)
{
    FileDialog dialog;
    dialog.setInitialFileOrDirectory(FileName(dir / "report.txt"));
    bool hookedTheChooser = false;
    dialog.setSavePanelHook([&](void* panel) { hookedTheChooser = GTK_IS_FILE_CHOOSER(panel); });
    const Driven driven = drive(dialog, FileDialog::eSaveFile, onceAFolderIsShown([](GtkFileChooser*) {
        return std::optional<GtkResponseType>(GTK_RESPONSE_ACCEPT);
    }));
    ASSERT_TRUE(driven.confirmed);
    EXPECT_EQ(driven.seen.folder, dir.string());
    EXPECT_EQ(driven.seen.name, "report.txt");
    EXPECT_TRUE(hookedTheChooser);
    EXPECT_EQ(dialog.getFileName().getFilesystemPath(), (dir / "report.txt").string());

    // A typed name replaces the proposed one.
    ASSERT_TRUE(drive(dialog, FileDialog::eSaveFile, [](GtkFileChooser* chooser) {
                    gtk_file_chooser_set_current_name(chooser, "mix.aiff");
                    return std::optional<GtkResponseType>(GTK_RESPONSE_ACCEPT);
                }).confirmed);
    EXPECT_EQ(dialog.getFileName().getFilesystemPath(), (dir / "mix.aiff").string());
    EXPECT_EQ(dialog.getFileName().getType(), FileTypeManager::getStdType(FileTypeManager::eTypeAIFF));
}

TEST_F(FileDialogGuiTest, ChoosingAFolderGivesTheDirectoryType)
{
    FileDialog dialog;
    dialog.setInitialFileOrDirectory(folderName(dir / "sub"));
    const Driven driven = drive(dialog, FileDialog::eChooseFolder, onceAFolderIsShown([](GtkFileChooser*) {
        return std::optional<GtkResponseType>(GTK_RESPONSE_ACCEPT);
    }));
    ASSERT_TRUE(driven.confirmed);
    EXPECT_EQ(driven.seen.action, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    EXPECT_EQ(driven.seen.folder, (dir / "sub").string());
    EXPECT_EQ(dialog.getFileName().getFilesystemPath(), (dir / "sub").string());
    EXPECT_EQ(dialog.getFileName().getType(), FileTypeManager::getStdType(FileTypeManager::eTypeDirectory));
}

TEST_F(FileDialogGuiTest, TypeGroupsBecomeFiltersAndAllFilesOnlyWhenListed)
{
    const auto* allFiles = FileTypeManager::getStdGroup(FileTypeManager::eGroupAllFiles);
    const auto* audio = FileTypeManager::getStdGroup(FileTypeManager::eGroupAudio);
    struct Case {
        std::vector<const ZQ::FND::FileTypeGroupDescr*> groups;
        std::vector<std::string> filters;
        std::vector<std::vector<bool>> matches; // take.wav, TAKE.AIFF, notes.txt
    } const cases[] = {
        {{}, {}, {}},
        {{allFiles}, {"All Files"}, {{true, true, true}}},
        {{audio}, {"Audio Files"}, {{true, true, false}}},
        {{audio, allFiles}, {"Audio Files", "All Files"}, {{true, true, false}, {true, true, true}}},
    };
    for (const auto& c : cases) {
        for (const auto action : {FileDialog::eOpenFile, FileDialog::eSaveFile}) {
            FileDialog dialog;
            dialog.setFileTypeGroups(c.groups);
            const Driven driven = drive(dialog, action, [](GtkFileChooser*) { return GTK_RESPONSE_CANCEL; });
            EXPECT_EQ(driven.seen.filters, c.filters);
            EXPECT_EQ(driven.seen.filterMatches, c.matches);
        }
    }
    FileDialog folders;
    folders.setFileTypeGroups({audio});
    EXPECT_TRUE(drive(folders, FileDialog::eChooseFolder, [](GtkFileChooser*) { return GTK_RESPONSE_CANCEL; })
                    .seen.filters.empty());
}

// A name the system cannot show as text has no file name here: the choice is refused.
TEST_F(FileDialogGuiTest, AChosenNameThatIsNotUtf8IsRefused)
{
    const fs::path odd = dir / "take\xFF.wav";
    std::ofstream(odd) << "x";
    FileDialog dialog;
    dialog.setInitialFileOrDirectory(folderName(dir));
    const Driven driven = drive(dialog, FileDialog::eOpenFile, pick(odd));
    // The panel did take the name and was confirmed: the refusal is the dialog's.
    ASSERT_EQ(driven.answer, std::optional<GtkResponseType>(GTK_RESPONSE_ACCEPT));
    ASSERT_EQ(driven.seen.chosen, odd.string());
    EXPECT_FALSE(driven.confirmed);
    EXPECT_EQ(dialog.getFileName().getMode(), FileName::eEmpty);
}

} // namespace
