/*
 * Checks which language the library picks from the environment, the caller's choice and the
 * catalogues in a bundle. The choice is kept in process-wide state, so the bundle cases run a
 * probe program in a child process with a controlled environment and compare its printed report.
 * The last test calls the loader directly in the test process.
 */
#include "zq/fnd/GetTextDomain.h"
#include "zq/fnd/GetTextLoader.h"

#include "support/FixtureTree.h"
#include "zq/testing/ChildOutcome.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdio>

using namespace ZQ::FND;

namespace {

// A bundle holding the shipped catalogues for `codes` and the probe as its executable.
void makeBundle(const TEST::FixtureTree& tree, std::initializer_list<const char*> codes)
{
    tree.makeFolder("X.app/Contents/MacOS");
    boost::filesystem::copy_file(ZQ_CATALOGUE_PROBE, tree.path("X.app/Contents/MacOS/probe"));
    for (const char* code : codes) {
        const std::string folder = std::string("X.app/Contents/Resources/") + code + ".lproj";
        tree.makeFolder(folder);
        boost::filesystem::copy_file(std::string(ZQ_FND_CATALOGUE_DIR) + "/" + code + ".lproj/lib.mo",
                                     tree.path(folder + "/lib.mo"));
    }
}

// The probe's report, run with nothing of this environment but `environment`.
std::string runProbe(const std::string& executable, const std::string& environment, const char* locale)
{
    // The environment stays unquoted so that the shell splits it into separate assignments for
    // env, as with LC_ALL and LANG together; the executable path is quoted to survive spaces.
    const std::string command = "env -i " + environment + " '" + executable + "' " + locale;
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // Closed only after reading to the end, so the probe can finish writing; pclose then waits for
    // it and gives its wait status.
    const int status = pipe ? pclose(pipe) : -1;
    EXPECT_TRUE(ZQ::Testing::endedAs(ZQ::Testing::ChildEnd::fromWaitStatus(status), ZQ::Testing::ChildEnd::exited(0), ""))
        << command;
    return output;
}

// Must match the probe's printf formats byte for byte, as the whole output is compared.
std::string report(const char* locale, const char* cancel, const char* retry)
{
    return std::string("locale: ") + locale + "\nCancel: " + cancel + "\nRetry: " + retry + "\n";
}

} // namespace

TEST(GetTextLocale, TheUsersLanguageAmongTheBundlesCatalogues)
{
    // The probe's own bundle, assembled by the build with every shipped catalogue.
    const std::string probe = ZQ_CATALOGUE_PROBE;
    const struct {
        const char* environment;
        const char* locale;
        std::string expected;
    } cases[] = {
        {"LANGUAGE=pt_BR:de", "-", report("DEU", "Abbrechen", "Wiederholen")},
        {"LANG=ja_JP.UTF-8", "-", report("JPN", "キャンセル", "再試行")},
        {"LC_ALL=fr_FR.UTF-8 LANG=de_DE.UTF-8", "-", report("FRA", "Annuler", "Réessayer")},
        {"LANG=C", "-", report("ENG", "Cancel", "Retry")},
        {"LANGUAGE=sv", "-", report("ENG", "Cancel", "Retry")},
        {"LANG=ja_JP.UTF-8", "es_ES", report("SPA", "Cancelar", "Reintentar")}, // the caller's choice wins
    };
    for (const auto& c : cases)
        EXPECT_EQ(runProbe(probe, c.environment, c.locale), c.expected) << c.environment << " " << c.locale;
}

TEST(GetTextLocale, ALanguageWithoutItsFolderFallsBackToEnglishOrToTheKeys)
{
    TEST::FixtureTree tree;
    // The English texts equal the keys, so only the locale line tells the two outcomes apart:
    // LANGUAGE=de settles on ENG, while an explicit "it" stays ITA although the bundle has no such
    // folder.
    makeBundle(tree, {"ENG"});
    EXPECT_EQ(runProbe(tree.path("X.app/Contents/MacOS/probe"), "LANGUAGE=de", "-"),
              report("ENG", "Cancel", "Retry"));
    // Asked for a catalogue the bundle does not have: the untranslated keys.
    EXPECT_EQ(runProbe(tree.path("X.app/Contents/MacOS/probe"), "", "it"), report("ITA", "Cancel", "Retry"));
}

TEST(GetTextLocale, WithoutABundleOnlyTheCallersChoiceCounts)
{
    GetTextLoader::initLocale("de_DE");
    EXPECT_STREQ(GetTextLoader::s_Locale, "DEU");
    GetTextLoader::initLocale(nullptr);
    // A byte of 1 followed by the terminator marks that no language was chosen; the probe prints
    // it as (none).
    EXPECT_EQ(GetTextLoader::s_Locale[0], 1);
    EXPECT_EQ(GetTextLoader::s_Locale[1], 0);
    EXPECT_EQ(GetLibraryTextDomain().get("OK"), "OK");
}
