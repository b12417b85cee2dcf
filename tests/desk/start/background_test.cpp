/*
 * Checks chooseBackground with a program folder of /p and a predicate in place of real file
 * lookups. The default is Data/baobao.jpg, and a baobao.jpeg beside it is preferred. A chosen
 * picture is used only if it exists, with no fallback otherwise, and restore asks for the built-in
 * background with an empty path.
 */
#include "desk/start/background.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tamsel::desk;

namespace {

struct Case {
    const char* name;
    QString pictureDir;
    QString pictureFile;
    int restore;
    QSet<QString> existing;
    QString expected;
    bool builtIn;
};

class Background : public ::testing::TestWithParam<Case> {};

const QString kJpg = QStringLiteral("/p/Data/baobao.jpg");
const QString kJpeg = QStringLiteral("/p/Data/baobao.jpeg");
const QString kMine = QStringLiteral("/pics/a.jpg");

} // namespace

TEST_P(Background, ChoosesThePictureBehindTheWidget)
{
    const Case& c = GetParam();
    DeskSettings s;
    s.pictureDir = c.pictureDir;
    s.pictureFile = c.pictureFile;
    s.restoreBackground = c.restore;
    // The lambda answers from the row's set, so no real files are needed.
    const BackgroundChoice choice = chooseBackground(s, QStringLiteral("/p"), [&](const QString& p) { return c.existing.contains(p); });
    EXPECT_EQ(choice.path, c.expected) << c.name;
    EXPECT_EQ(choice.builtIn, c.builtIn) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Background, ::testing::Values(
    Case{"default", {}, {}, 0, {kJpg}, kJpg, false},
    Case{"userJpegWins", {}, {}, 0, {kJpg, kJpeg}, kJpeg, false},
    Case{"chosenPicture", QStringLiteral("/pics/"), QStringLiteral("a.jpg"), 0, {kJpg, kMine}, kMine, false},
    Case{"chosenPictureMissing", QStringLiteral("/pics/"), QStringLiteral("a.jpg"), 0, {kJpg}, QString(), false},
    Case{"restore", QStringLiteral("/pics/"), QStringLiteral("a.jpg"), 1, {kJpg, kMine}, QString(), true},
    Case{"nothingThere", {}, {}, 0, {}, QString(), false}));
