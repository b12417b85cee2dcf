// --help and --version are answered from the arguments alone; everything else
// is left to the program and to Qt.

#include "common/platform/commandline.h"

#include <gtest/gtest.h>

namespace {

using tamsel::platform::answerInformationRequest;
using tamsel::platform::ProgramUsage;

const ProgramUsage kUsage{QStringLiteral("tamselx"), QStringLiteral("示例 / An example"),
                          {{QStringLiteral("upcoming"), QStringLiteral("DAYS"), QStringLiteral("即将 / soon")}}};

struct ArgumentCase {
    const char* name;
    QStringList arguments;
    const char* answerStartsWith; // nullptr: no answer, the program starts
};

class InformationRequest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(InformationRequest, AnswersOnlyHelpAndVersion)
{
    const auto answer = answerInformationRequest(kUsage, GetParam().arguments);
    if (GetParam().answerStartsWith == nullptr) {
        EXPECT_FALSE(answer.has_value()) << answer->text.toStdString();
        return;
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->exitCode, 0);
    EXPECT_TRUE(answer->text.startsWith(QString::fromUtf8(GetParam().answerStartsWith))) << answer->text.toStdString();
    EXPECT_TRUE(answer->text.endsWith(u'\n'));
}

const QString kProgram = QStringLiteral("/usr/bin/tamselx");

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
        ArgumentCase{"AfterTheEndOfOptions", {kProgram, QStringLiteral("--"), QStringLiteral("--help")}, nullptr},
        ArgumentCase{"NearMiss", {kProgram, QStringLiteral("--helpme"), QStringLiteral("-version")}, nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(InformationRequest, HelpListsTheProgramsOptionsAndTheCommonOnesAligned)
{
    const QString text = answerInformationRequest(kUsage, {kProgram, QStringLiteral("--help")})->text;
    EXPECT_TRUE(text.contains(QStringLiteral("\n  --upcoming DAYS  即将 / soon\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n  --help           显示本帮助 / show this help\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n  --version        显示版本 / show the version\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("man tamselx")));
}

} // namespace
