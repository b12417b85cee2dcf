#include "common/platform/qtimpl.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tamsel;

namespace {

// Takes what would go to the desktop's opener: nothing leaves the test.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls()
    {
        for (const char* scheme : {"file", "http", "https", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "take");
    }
    ~OpenedUrls() override
    {
        for (const char* scheme : {"file", "http", "https", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;

public slots:
    void take(const QUrl& url) { urls << url; }
};

} // namespace

TEST(QtWebOpener, OpensTheHelpPageOfItsOwnFolderAndWebPages)
{
    QTemporaryDir own;
    QTemporaryDir other;
    for (const QString& path : {own.filePath(QStringLiteral("help.html")), other.filePath(QStringLiteral("x.html"))}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    OpenedUrls opened;
    platform::QtWebOpener web([&] { return own.path(); });
    EXPECT_TRUE(web.open(QUrl::fromLocalFile(own.filePath(QStringLiteral("help.html"))).toString()));
    EXPECT_TRUE(web.open(QStringLiteral("https://example.org/")));
    EXPECT_FALSE(web.open(QUrl::fromLocalFile(other.filePath(QStringLiteral("x.html"))).toString()));
    EXPECT_FALSE(web.open(QStringLiteral("ftp://example.org/")));
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls[0].toLocalFile(), own.filePath(QStringLiteral("help.html")));
    EXPECT_EQ(opened.urls[1], QUrl(QStringLiteral("https://example.org/")));
}

#include "webopener_test.moc"
