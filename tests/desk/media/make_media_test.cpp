#include "desk/media/mediaresource.h"
#include "tests/support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tamsel::test::fileBytes;

namespace {

// The committed media must be what make-media makes: anyone can regenerate them,
// and a change to the generator that is not committed with its output is caught.
TEST(MakeMedia, ReproducesEveryCommittedFileByteForByte)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QDir media(QStringLiteral(TAMSEL_MEDIA_DIR));
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("bash"), {media.filePath(QStringLiteral("make-media")), out.path()});
    ASSERT_TRUE(run.waitForStarted());
    ASSERT_TRUE(run.waitForFinished(540 * 1000));
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();

    for (tamsel::MediaId id : tamsel::kMediaIds) {
        const QString name = QFileInfo(tamsel::mediaEntry(static_cast<int>(id))->fileName).fileName();
        const QByteArray committed = fileBytes(media.filePath(name));
        const QByteArray made = fileBytes(QDir(out.path()).filePath(name));
        ASSERT_FALSE(committed.isEmpty()) << name.toStdString();
        EXPECT_TRUE(made == committed) << name.toStdString() << ": made " << made.size() << " bytes, committed "
                                       << committed.size();
    }

    // The desktop icons, PNG and SVG: the same sizes, the same bytes.
    const QDir committedIcons(media.filePath(QStringLiteral("icons")));
    const QDir madeIcons(QDir(out.path()).filePath(QStringLiteral("icons")));
    const QStringList icons{QStringLiteral("*.png"), QStringLiteral("*.svg")};
    const QStringList names = committedIcons.entryList(icons, QDir::Files, QDir::Name);
    EXPECT_EQ(names.filter(QStringLiteral(".svg")).size(), 3);
    EXPECT_EQ(madeIcons.entryList(icons, QDir::Files, QDir::Name), names);
    for (const QString& name : names)
        EXPECT_TRUE(fileBytes(madeIcons.filePath(name)) == fileBytes(committedIcons.filePath(name))) << name.toStdString();
}

} // namespace
