#include "desk/widget/storedcolour.h"
#include "desk/widget/widgetface.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace tamsel::desk;
using Face = WidgetFace;

namespace {

const Face::Id kShadows[] = {Face::Label8, Face::Label9, Face::Label10, Face::Label11,
                             Face::Label12_0, Face::Label13_0, Face::Label14_0, Face::Label15};

bool visible(QWidget& host, Face& face, Face::Id id)
{
    return face[id]->isVisibleTo(&host);
}

} // namespace

TEST(WidgetFace, LayoutFollowsTheDesignInTwips)
{
    QWidget host;
    Face face(&host);
    EXPECT_EQ(face[Face::Label1_0]->geometry(), QRect(96, 88, 321, 193));
    EXPECT_EQ(face[Face::Label4_0]->text(), QStringLiteral("距离"));
    EXPECT_EQ(face[Face::Label6_0]->text(), QStringLiteral("00小时00分00秒"));
    EXPECT_EQ(face[Face::Label1_0]->font().pixelSize(), 200); // 150 pt at 96 dpi
    EXPECT_EQ(face[Face::Label52]->font().family(), QStringLiteral("宋体"));
    EXPECT_FALSE(visible(host, face, Face::Label16));
    EXPECT_EQ(face[Face::Label9]->palette().color(QPalette::WindowText), fromStoredColour(kShadowGrey));
    EXPECT_EQ(face[Face::Label1_0]->palette().color(QPalette::WindowText), QColor(255, 128, 0));
}

TEST(WidgetFace, SwitchingShadowOffHidesAllEightShadows)
{
    QWidget host;
    Face face(&host);
    face.liti(true, false);
    for (Face::Id id : kShadows)
        EXPECT_TRUE(visible(host, face, id)) << id;
    face.pingmian();
    for (Face::Id id : kShadows)
        EXPECT_FALSE(visible(host, face, id)) << id;
    // Back on: the lead word's shadow only without the age option, and the
    // detail's shadow only with the detail.
    face.setVisible(Face::Label6_0, false);
    face.liti(true, true);
    EXPECT_FALSE(visible(host, face, Face::Label11));
    EXPECT_FALSE(visible(host, face, Face::Label15));
    EXPECT_TRUE(visible(host, face, Face::Label9));
}

TEST(WidgetFace, SyncfontsCopiesFaceAndBoldButNotSizes)
{
    QWidget host;
    Face face(&host);
    face.setFontFace(QStringLiteral("宋体"));
    face.applybold(false);
    for (Face::Id id : {Face::Label2_0, Face::Label5, Face::Label15, Face::Label8}) {
        EXPECT_EQ(face[id]->font().family(), QStringLiteral("宋体")) << id;
        EXPECT_FALSE(face[id]->font().bold()) << id;
    }
    EXPECT_EQ(face[Face::Label5]->font().pixelSize(), 41); // 30.75 pt keeps its size
    EXPECT_EQ(face[Face::Label16]->font().family(), QStringLiteral("黑体"));
    EXPECT_TRUE(face[Face::Label16]->font().bold());
}

TEST(WidgetFace, SetTextReportsChangesOnly)
{
    QWidget host;
    Face face(&host);
    EXPECT_TRUE(face.setText(Face::Label1_0, QStringLiteral("18")));
    EXPECT_FALSE(face.setText(Face::Label1_0, QStringLiteral("18")));
}

TEST(StoredColour, BlueGreenRedOrder)
{
    EXPECT_EQ(fromStoredColour(255), QColor(255, 0, 0));
    EXPECT_EQ(fromStoredColour(kKeyColour), QColor(255, 255, 192));
    EXPECT_EQ(toStoredColour(QColor(128, 128, 128)), kShadowGrey);
}
