/*
 * Checks how QtWebOpener and openInBrowser decide whether a page was opened. OpenedUrls catches
 * what QDesktopServices would hand to the desktop. The first two tests drive a QtWebOpener built
 * from a folder function and an opener function. FakeXdgOpen puts a script named xdg-open first on
 * PATH, so openInBrowser's answer can be checked against the script's exit status. Each test makes
 * its own temporary folders, so no state carries over between tests.
 */
#include "common/platform/helpviewer.h"
#include "common/platform/qtimpl.h"
#include "tests/support/eventwait.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tamsel;

namespace {

// Takes what would go to the desktop's opener: nothing leaves the test.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Registering this object for the four schemes makes QDesktopServices::openUrl call take
    // instead of starting a program; a scheme not listed here would still reach the desktop.
    OpenedUrls()
    {
        for (const char* scheme : {"file", "http", "https", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "take");
    }
    // Unregistering in the destructor keeps URLs from later tests from being sent to a destroyed
    // object.
    ~OpenedUrls() override
    {
        for (const char* scheme : {"file", "http", "https", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // URLs in the order openUrl delivered them.
    QList<QUrl> urls;

public slots:
    // The constructor passes this slot to setUrlHandler by name as a string, so the slot has to
    // keep this name.
    void take(const QUrl& url) { urls << url; }
};

} // namespace

TEST(QtWebOpener, OpensTheHelpPageOfItsOwnFolderAndWebPages)
{
    QTemporaryDir own;
    QTemporaryDir other;
    // Both files exist, so a refusal of the other folder's page comes from where the page lies,
    // not from a missing file.
    for (const QString& path : {own.filePath(QStringLiteral("help.html")), other.filePath(QStringLiteral("x.html"))}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    OpenedUrls opened;
    // The first function gives the folder whose pages count as the program's own; the second
    // passes each URL through openUrl, which delivers it to OpenedUrls.
    platform::QtWebOpener web([&] { return own.path(); }, [](const QUrl& url) { return QDesktopServices::openUrl(url); });
    EXPECT_TRUE(web.open(QUrl::fromLocalFile(own.filePath(QStringLiteral("help.html"))).toString()));
    EXPECT_TRUE(web.open(QStringLiteral("https://example.org/")));
    // This is the same kind of file URL, but it lies outside own.path(), so it is refused.
    EXPECT_FALSE(web.open(QUrl::fromLocalFile(other.filePath(QStringLiteral("x.html"))).toString()));
    EXPECT_FALSE(web.open(QStringLiteral("ftp://example.org/")));
    // Only the two accepted URLs reached openUrl; the refused ones were never offered to the
    // desktop.
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls[0].toLocalFile(), own.filePath(QStringLiteral("help.html")));
    EXPECT_EQ(opened.urls[1], QUrl(QStringLiteral("https://example.org/")));
}

// Collects every top-level HelpViewer, so a test can see whether opening a page created a viewer
// window.
QList<platform::HelpViewer*> viewers()
{
    QList<platform::HelpViewer*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* viewer = qobject_cast<platform::HelpViewer*>(w))
            found << viewer;
    return found;
}

// No browser took it: the program's own page shows in its own window, which
// Esc closes; a web page needs a browser and is not counted as opened.
TEST(QtWebOpener, APageNoBrowserTakesOpensInTheProgramsOwnViewer)
{
    QTemporaryDir own;
    QFile page(own.filePath(QStringLiteral("help.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(QStringLiteral("<html><head><title>使用说明</title></head><body><p>倒计时</p></body></html>").toUtf8());
    page.close();
    QList<QUrl> offered;
    // This opener records each URL it is given and reports that nothing took it.
    platform::QtWebOpener web([&] { return own.path(); }, [&](const QUrl& url) {
        offered << url;
        return false;
    });

    EXPECT_FALSE(web.open(QStringLiteral("https://example.org/")));
    // A refused web page must not fall back to the viewer.
    EXPECT_TRUE(viewers().isEmpty());
    EXPECT_TRUE(web.open(QUrl::fromLocalFile(page.fileName()).toString()));
    // Both URLs were offered to the opener first; only the program's own page then fell back to a
    // viewer.
    ASSERT_EQ(offered.size(), 2);
    const QList<platform::HelpViewer*> shown = viewers();
    ASSERT_EQ(shown.size(), 1);
    // A QPointer becomes null when the viewer is destroyed, which is how the test sees below that
    // Esc closed it.
    QPointer<platform::HelpViewer> viewer = shown.first();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("使用说明"));
    EXPECT_TRUE(viewer->toPlainText().contains(QStringLiteral("倒计时")));
    QTest::keyClick(viewer, Qt::Key_Escape);
    // The viewer's deletion after Esc is deferred, so posted DeferredDelete events are delivered
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
}

// A stand-in for xdg-open on PATH: it notes the address it was given and
// ends as the script says.
class FakeXdgOpen : public ::testing::Test {
protected:
    QTemporaryDir bin;
    // Read when the fixture is constructed, before install changes PATH, so TearDown can restore
    // the original.
    QByteArray oldPath = qgetenv("PATH");

    void install(const QByteArray& ending)
    {
        // Removing the previous case's note keeps given() from matching an address written by an
        // earlier script.
        QFile::remove(bin.filePath(QStringLiteral("given")));
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its first argument into the file "given" beside itself, then runs the
        // case's ending line, which sets its exit status or keeps it running.
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/given\"\n" + ending + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        // Putting the temporary folder first makes this script the first xdg-open found on PATH.
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + oldPath);
    }
    QString given() const
    {
        QFile f(bin.filePath(QStringLiteral("given")));
        // Returns an empty string while the script has not yet written its note.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void TearDown() override { qputenv("PATH", oldPath); }
};

TEST_F(FakeXdgOpen, ItsStatusTellsWhetherABrowserTookThePage)
{
    // The address is already percent-encoded, and the script must receive it in exactly this
    // FullyEncoded form.
    const QUrl page(QStringLiteral("file:///tmp/%E5%B8%AE%E5%8A%A9/help.html"));
    struct Case {
        const char* ending;
        int patienceMs;
        bool taken;
    };
    // 3: no program for the page; a browser kept in the foreground outlives
    // the patience. A script that ends is waited for however slow the machine.
    for (const Case& c : {Case{"exit 0", 60000, true}, Case{"exit 3", 60000, false}, Case{"exit 4", 60000, false},
                          Case{"exec sleep 5", 200, true}}) {
        install(c.ending);
        // Exit status 0 counts as taken and 3 or 4 as not taken; a script still running when
        // patienceMs runs out also counts as taken.
        EXPECT_EQ(platform::openInBrowser(page, c.patienceMs), c.taken) << c.ending;
        // A script still running may not have written it yet.
        EXPECT_TRUE(tamsel::test::waitFor([&] { return given() == page.toString(QUrl::FullyEncoded); }, 60000))
            << c.ending << ": " << given().toStdString();
    }
}

#include "webopener_test.moc"
