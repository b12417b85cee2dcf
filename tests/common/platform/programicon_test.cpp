#include "common/platform/programicon.h"

#include <gtest/gtest.h>

using tamsel::platform::programIcon;

// The relay's and the judge's windows carry their icons even where no icon
// theme has them: the copies built into the programs, in every size.
TEST(ProgramIcon, RelayAndJudgeHaveTheirOwnIconInEverySize)
{
    for (const char* program : {"tamselhub", "tamseljudge"}) {
        SCOPED_TRACE(program);
        const QIcon icon = programIcon(QString::fromLatin1(program));
        ASSERT_FALSE(icon.isNull());
        for (const int side : {16, 32, 48, 128}) {
            const QPixmap pixmap = icon.pixmap(side, side);
            EXPECT_EQ(pixmap.size(), QSize(side, side));
            // Drawn, not empty: the middle of the icon is not see-through.
            EXPECT_GT(qAlpha(pixmap.toImage().pixel(side / 2, side / 2)), 0);
        }
    }
    EXPECT_TRUE(programIcon(QStringLiteral("no-such-program")).isNull());
}
