#pragma once

#include "desk/widget/slicedfill.h"

#include <QObject>
#include <QPixmap>
#include <QStringList>

class QFileSystemModel;
class QFileSystemWatcher;
class QLabel;
class QListWidget;
class QTreeView;
class QWidget;

namespace tamsel::desk {

// The background picture chooser of the settings panel: the chosen folder's
// path (folderPathLabel), a folder tree (folderTree), the pictures of the chosen folder
// (fileList) and a preview (previewLabel). Nothing is read from disk until the
// chooser is first shown; the file list fills a slice at a time and follows
// the folder while it is shown.
class PictureChooser : public QObject {
    Q_OBJECT
public:
    explicit PictureChooser(QWidget* panel);

    // Where the chooser starts and which file it selects there.
    void setStart(const QString& folder, const QString& file);
    // Builds the folder tree and lists the start folder (first show).
    void open();
    bool opened() const { return m_model != nullptr; }

    QString folder() const { return m_folder; }
    // The selected file name; empty when none is selected.
    QString file() const;

    void openFolder(const QString& folder);
    bool listing() const { return m_fill.running(); }
    void finishListing() { m_fill.finish(); }

    // The file patterns of the list, as the chooser was designed.
    static QStringList patterns();

    QLabel* folderPathLabel = nullptr;
    QTreeView* folderTree = nullptr;
    QListWidget* fileList = nullptr;
    QLabel* previewLabel = nullptr;

signals:
    void folderChanged(const QString& folder);

private:
    void preview();
    void listFolder();
    void showFolderInTree();
    void showPath();
    void watchFolder();

    QFileSystemModel* m_model = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    bool m_showingFolder = false; // the tree's current row moves with the folder, not the other way
    SlicedFill m_fill;
    QString m_folder;
    QString m_startFile;
    QPixmap m_preview;
};

} // namespace tamsel::desk
