// --help and --version are answered from the arguments alone, and so is an
// argument that is neither the program's nor Qt's; the rest is left to the
// program and to Qt.

#include "common/platform/commandline.h"

#include <gtest/gtest.h>

namespace {

using tamsel::platform::answerInformationRequest;
using tamsel::platform::firstUnknownArgument;
using tamsel::platform::ProgramUsage;

// A program name, a description and one option of its own, `--upcoming`, which takes a DAYS value.
const ProgramUsage kUsage{QStringLiteral("tamselx"), QStringLiteral("示例 / An example"),
                          {{QStringLiteral("upcoming"), QStringLiteral("DAYS"), QStringLiteral("即将 / soon")}}};

// One argument list and the answer expected for it; `name` becomes the test's name.
struct ArgumentCase {
    const char* name;
    QStringList arguments;
    const char* answerStartsWith; // nullptr: no answer, the program starts
    // Stays 0 for help and version; the refusal cases give 2.
    int exitCode = 0;
};

class InformationRequest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(InformationRequest, AnswersHelpVersionAndWhatNobodyTakes)
{
    const auto answer = answerInformationRequest(kUsage, GetParam().arguments);
    if (GetParam().answerStartsWith == nullptr) {
        EXPECT_FALSE(answer.has_value()) << answer->text.toStdString();
        return;
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->exitCode, GetParam().exitCode);
    // Only the start is compared, so the cases need not spell out the whole text.
    EXPECT_TRUE(answer->text.startsWith(QString::fromUtf8(GetParam().answerStartsWith))) << answer->text.toStdString();
    // Every answer, refusal or not, ends in a newline.
    EXPECT_TRUE(answer->text.endsWith(u'\n'));
    // A refusal is one line, for standard error.
    if (GetParam().exitCode != 0) {
        EXPECT_EQ(answer->text.count(u'\n'), 1) << answer->text.toStdString();
    }
}

// Always the first argument; it is the program's path and never read as an option.
const QString kProgram = QStringLiteral("/usr/bin/tamselx");

// Among the cases: Qt's options and their values are passed over; a program path that looks like
// an option is not read; "--" itself is refused as unknown; the program's own option is only
// accepted first, and then everything after it is left to the program, even "--bogus".
INSTANTIATE_TEST_SUITE_P(Arguments, InformationRequest,
    ::testing::Values(ArgumentCase{"None", {kProgram}, nullptr},
        ArgumentCase{"Help", {kProgram, QStringLiteral("--help")}, "用法 / Usage: tamselx [选项 / options]\n示例"},
        ArgumentCase{"ShortHelp", {kProgram, QStringLiteral("-h")}, "用法 / Usage: tamselx"},
        ArgumentCase{"HelpAfterQtsOwn",
            {kProgram, QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--help")},
            "用法 / Usage: tamselx"},
        ArgumentCase{"Version", {kProgram, QStringLiteral("--version")}, "tamselx " TAMSEL_VERSION "\n"},
        ArgumentCase{"QtsOwnOnly", {kProgram, QStringLiteral("-platform"), QStringLiteral("offscreen")}, nullptr},
        ArgumentCase{"ProgramNamedLikeAnOption", {QStringLiteral("--help")}, nullptr},
        ArgumentCase{"QtsOwnWithTwoDashesAndJoinedValues",
            {kProgram, QStringLiteral("--display"), QStringLiteral(":1"), QStringLiteral("-style=fusion"),
             QStringLiteral("-reverse"), QStringLiteral("-session"), QStringLiteral("1234")},
            nullptr},
        ArgumentCase{"OwnOptionFirstIsTheProgramsToRead",
            {kProgram, QStringLiteral("--upcoming"), QStringLiteral("abc"), QStringLiteral("--bogus")}, nullptr},
        ArgumentCase{"AfterTheEndOfOptions", {kProgram, QStringLiteral("--"), QStringLiteral("--help")},
            "tamselx: unknown option \"--\" (tamselx --help lists the options)\n", 2},
        ArgumentCase{"NearMiss", {kProgram, QStringLiteral("--helpme"), QStringLiteral("-version")},
            "tamselx: unknown option \"--helpme\"", 2},
        ArgumentCase{"UnknownAfterQtsOwn",
            {kProgram, QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-bogus")},
            "tamselx: unknown option \"-bogus\"", 2},
        ArgumentCase{"StrayWord", {kProgram, QStringLiteral("today")}, "tamselx: unexpected argument \"today\"", 2},
        ArgumentCase{"OwnOptionLater", {kProgram, QStringLiteral("-reverse"), QStringLiteral("--upcoming")},
            "tamselx: \"--upcoming\" must come first", 2}),
    [](const auto& p) { return std::string(p.param.name); });

// Qt's value is taken with its option, whatever it looks like; an option
// whose value is missing at the end is Qt's to ignore.
TEST(InformationRequest, QtsValuesAreNeverTakenForOptions)
{
    // "-title" takes "--bogus" as its value.
    EXPECT_TRUE(firstUnknownArgument({kProgram, QStringLiteral("-title"), QStringLiteral("--bogus")}).isNull());
    // "-platform" with its value missing at the end is left for Qt.
    EXPECT_TRUE(firstUnknownArgument({kProgram, QStringLiteral("-platform")}).isNull());
    // "-reverse" takes no value, so the next argument is judged on its own.
    EXPECT_EQ(firstUnknownArgument({kProgram, QStringLiteral("-reverse"), QStringLiteral("--bogus")}),
              QStringLiteral("--bogus"));
    // Only an exact Qt option name counts; "-platformx" is unknown.
    EXPECT_EQ(firstUnknownArgument({kProgram, QStringLiteral("-platformx")}), QStringLiteral("-platformx"));
}

TEST(InformationRequest, HelpListsTheProgramsOptionsAndTheCommonOnesAligned)
{
    const QString text = answerInformationRequest(kUsage, {kProgram, QStringLiteral("--help")})->text;
    // The option and its value are padded to the same column as `--help` and `--version`.
    EXPECT_TRUE(text.contains(QStringLiteral("\n  --upcoming DAYS  即将 / soon\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n  --help           显示本帮助 / show this help\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n  --version        显示版本 / show the version\n")));
    // The help text points to the program's manual page.
    EXPECT_TRUE(text.contains(QStringLiteral("man tamselx")));
}

} // namespace
