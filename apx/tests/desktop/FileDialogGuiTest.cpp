// The file dialog on GTK's file chooser, driven as a user would.

#include "FileChooserDriver.h"
#include "zq/apx/FileDialog.h"
#include "zq/fnd/FileTypeManager.h"

#include <boost/filesystem.hpp>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace ZQ::APX;
using namespace ZQ::APX::TEST;
using ZQ::FND::FileName;
using ZQ::FND::FileTypeManager;
namespace fs = boost::filesystem;

namespace {

// Runs doModal under the chooser driver: doModal blocks in its modal loop while the driver's timer
// calls act from inside it. The result's confirmed flag is what doModal returned, so it can be
// false even when act answered with an accept.
Driven drive(FileDialog& dialog, FileDialog::eFileAction action, Act act)
{
    return driveChooser([&] { return dialog.doModal(action, nullptr); }, std::move(act));
}

// Gives each test its own directory holding take.wav, notes.txt and an empty folder sub, and a
// freshly initialised FileTypeManager.
class FileDialogGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)); }
    void SetUp() override
    {
        FileTypeManager::init();
        // Symbolic links in the temporary path are resolved up front, because the tests compare
        // paths as plain strings with what the panel and the dialog report. Each % becomes a
        // random hex digit, which keeps runs apart.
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
    // Appends a slash, so /tmp/x/sub becomes /tmp/x/sub/. With such a name the tests expect the
    // panel to open in the folder itself and not in its parent.
    FileName folderName(const fs::path& path) const { return FileName(fs::path(path.string() + "/")); }

    fs::path dir;
};

TEST_F(FileDialogGuiTest, OpeningReturnsTheChosenFileWithItsType)
{
    FileDialog dialog;
    dialog.setCaption("Pick a take");
    dialog.setInitialFileOrDirectory(folderName(dir));
    // pick selects the file and gives no answer until the chooser reports that file as selected;
    // only then does it accept. The file is therefore really chosen when the dialog reads it.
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
    // The first run has to succeed so that the dialog holds a file name, which the cancelled run
    // must then clear.
    ASSERT_TRUE(drive(dialog, FileDialog::eOpenFile, pick(dir / "notes.txt")).confirmed);
    // Cancels as soon as the panel is visible; it need not wait for a folder, as nothing is
    // picked.
    EXPECT_FALSE(drive(dialog, FileDialog::eOpenFile, [](GtkFileChooser*) { return GTK_RESPONSE_CANCEL; }).confirmed);
    EXPECT_EQ(dialog.getFileName().getMode(), FileName::eEmpty);
    // Called without the driver, so a panel shown here would have nobody to answer it.
    EXPECT_FALSE(dialog.doModal(FileDialog::eFileAction(3), nullptr)); // shows nothing
}

TEST_F(FileDialogGuiTest, SavingProposesTheInitialFileAndReturnsTheNameConfirmed)
{
    FileDialog dialog;
    dialog.setInitialFileOrDirectory(FileName(dir / "report.txt"));
    bool hookedTheChooser = false;
    // The hook receives an untyped pointer. The flag becomes true only if the hook ran and the
    // pointer really is a GTK file chooser.
    dialog.setSavePanelHook([&](void* panel) { hookedTheChooser = GTK_IS_FILE_CHOOSER(panel); });
    const Driven driven = drive(dialog, FileDialog::eSaveFile, onceAFolderIsShown([](GtkFileChooser*) {
        return std::optional<GtkResponseType>(GTK_RESPONSE_ACCEPT);
    }));
    ASSERT_TRUE(driven.confirmed);
    EXPECT_EQ(driven.seen.folder, dir.string());
    // The name was read just before the response, so it is the dialog's own proposal and not
    // something the driver entered.
    EXPECT_EQ(driven.seen.name, "report.txt");
    EXPECT_TRUE(hookedTheChooser);
    EXPECT_EQ(dialog.getFileName().getFilesystemPath(), (dir / "report.txt").string());

    // A typed name replaces the proposed one.
    ASSERT_TRUE(drive(dialog, FileDialog::eSaveFile, [](GtkFileChooser* chooser) {
                    // The driver calls this on each tick until the panel closes, so the name is
                    // simply set again with each repeated response. The dialog still has
                    // report.txt as its initial file, and the new name is expected in the same
                    // directory.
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
    // Nothing is selected by hand: accepting while the panel shows sub must return sub itself.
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
    // One row per choice of groups. matches holds one inner list per filter, with one value for
    // each name in kProbes. For audio alone, {true, true, false} means that take.wav and TAKE.AIFF
    // pass and notes.txt does not, so the extension has to match whatever its case.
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
            // A new dialog for each combination, so that no groups carry over from the case
            // before.
            FileDialog dialog;
            dialog.setFileTypeGroups(c.groups);
            const Driven driven = drive(dialog, action, [](GtkFileChooser*) { return GTK_RESPONSE_CANCEL; });
            // The driver records the filters before it sends the cancel, so the cancelled run
            // still shows them.
            EXPECT_EQ(driven.seen.filters, c.filters);
            EXPECT_EQ(driven.seen.filterMatches, c.matches);
        }
    }
    // Choosing a folder must show no filter even though a group is set.
    FileDialog folders;
    folders.setFileTypeGroups({audio});
    EXPECT_TRUE(drive(folders, FileDialog::eChooseFolder, [](GtkFileChooser*) { return GTK_RESPONSE_CANCEL; })
                    .seen.filters.empty());
}

// A name the system cannot show as text has no file name here: the choice is refused.
TEST_F(FileDialogGuiTest, AChosenNameThatIsNotUtf8IsRefused)
{
    // The byte 0xFF never occurs in valid UTF-8, yet a Linux file system accepts it in a name. The
    // escape ends at the dot, which is not a hex digit.
    const fs::path odd = dir / "take\xFF.wav";
    std::ofstream(odd) << "x";
    FileDialog dialog;
    dialog.setInitialFileOrDirectory(folderName(dir));
    const Driven driven = drive(dialog, FileDialog::eOpenFile, pick(odd));
    // The panel did take the name and was confirmed: the refusal is the dialog's.
    ASSERT_EQ(driven.answer, std::optional<GtkResponseType>(GTK_RESPONSE_ACCEPT));
    ASSERT_EQ(driven.seen.chosen, odd.string());
    EXPECT_FALSE(driven.confirmed);
    // A refused choice leaves the dialog as a cancelled one does: with an empty file name.
    EXPECT_EQ(dialog.getFileName().getMode(), FileName::eEmpty);
}

} // namespace
