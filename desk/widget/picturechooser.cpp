#include "desk/widget/picturechooser.h"

#include <QDir>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <utility>

namespace tamsel::desk {

QStringList PictureChooser::patterns()
{
    return QStringLiteral("*.bmp;*.gif;*.jpeg;*.png;*.jpg;*.jpeg").split(u';');
}

PictureChooser::PictureChooser(QWidget* panel)
    : QObject(panel)
    , m_fill(this)
{
    folderPathLabel = new QLabel(panel);
    folderPathLabel->setObjectName(QStringLiteral("folderPathLabel"));
    folderTree = new QTreeView(panel);
    folderTree->setObjectName(QStringLiteral("folderTree"));
    folderTree->setHeaderHidden(true);
    // Deep folders in a narrow tree: little indentation, and names that are
    // scrolled to rather than cut.
    folderTree->setIndentation(8);
    folderTree->header()->setStretchLastSection(false);
    folderTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    folderTree->setTextElideMode(Qt::ElideNone);
    fileList = new QListWidget(panel);
    fileList->setObjectName(QStringLiteral("fileList"));
    fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    previewLabel = new QLabel(panel);
    previewLabel->setObjectName(QStringLiteral("previewLabel"));
    previewLabel->setAlignment(Qt::AlignCenter);
    connect(fileList, &QListWidget::itemClicked, this, &PictureChooser::preview);
    connect(fileList, &QListWidget::currentRowChanged, this, [this] {
        if (fileList->currentItem() == nullptr)
            preview();
    });
}

void PictureChooser::setStart(const QString& folder, const QString& file)
{
    m_startFile = file;
    if (opened())
        openFolder(folder);
    else
        m_folder = folder;
}

void PictureChooser::open()
{
    if (opened())
        return;
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    folderTree->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        folderTree->hideColumn(column);
    // The tree reads folders in the background; open the way down to the
    // chosen folder as its parents arrive.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (m_folder == loaded || m_folder.startsWith(loaded.endsWith(u'/') ? loaded : loaded + u'/'))
            showFolderInTree();
    });
    connect(folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid() && !m_showingFolder)
                    openFolder(m_model->filePath(index));
            });
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString& changed) {
        if (changed == m_folder)
            listFolder();
    });
    openFolder(m_folder);
}

void PictureChooser::openFolder(const QString& folder)
{
    m_folder = QDir(folder).exists() && !folder.isEmpty() ? QDir::cleanPath(folder) : QDir::homePath();
    showPath();
    showFolderInTree();
    watchFolder();
    listFolder();
    emit folderChanged(m_folder);
}

void PictureChooser::showPath()
{
    const QString path = QDir::toNativeSeparators(m_folder);
    folderPathLabel->setToolTip(path);
    folderPathLabel->setText(
        folderPathLabel->fontMetrics().elidedText(path, Qt::ElideMiddle, std::max(0, folderPathLabel->width() - 8)));
}

void PictureChooser::watchFolder()
{
    if (m_watcher == nullptr)
        return;
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    m_watcher->addPath(m_folder);
}

void PictureChooser::showFolderInTree()
{
    if (m_model == nullptr)
        return;
    const QModelIndex index = m_model->index(m_folder);
    // The view learns its current row (the signals are not blocked, or it
    // would set the first row, "/", as current when it first takes focus);
    // only the chooser itself does not follow.
    const bool showing = std::exchange(m_showingFolder, true);
    folderTree->setCurrentIndex(index);
    m_showingFolder = showing;
    for (QModelIndex up = index; up.isValid(); up = up.parent())
        folderTree->expand(up);
    folderTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Across, the chosen folder's name starts at the left edge (a deep
    // folder is far to the right in the narrow tree).
    QScrollBar* across = folderTree->horizontalScrollBar();
    across->setValue(across->value() + folderTree->visualRect(index).left() - folderTree->indentation());
}

void PictureChooser::listFolder()
{
    // Listed again as files come and go, the selected file stays selected.
    const QString keep = m_fill.running() ? QString() : file();
    m_fill.stop();
    {
        const QSignalBlocker block(fileList);
        fileList->clear();
    }
    auto it = std::make_shared<QDirIterator>(m_folder, patterns(), QDir::Files | QDir::Readable);
    m_fill.start(
        [this, it] {
            if (!it->hasNext())
                return false;
            it->next();
            const QSignalBlocker block(fileList);
            fileList->addItem(it->fileName());
            return true;
        },
        [this, keep] {
            const QSignalBlocker block(fileList);
            fileList->sortItems();
            const QString wanted = keep.isEmpty() ? m_startFile : keep;
            const auto found = fileList->findItems(wanted, Qt::MatchExactly);
            if (!wanted.isEmpty() && !found.isEmpty()) {
                fileList->setCurrentItem(found.front());
                fileList->scrollToItem(found.front());
            }
        });
}

QString PictureChooser::file() const
{
    const QListWidgetItem* item = fileList->currentItem();
    return item != nullptr && item->isSelected() ? item->text() : QString();
}

void PictureChooser::preview()
{
    const QString name = file();
    if (name.isEmpty()) {
        m_preview = QPixmap();
        previewLabel->clear();
        return;
    }
    QImageReader reader(QDir(m_folder).filePath(name));
    reader.setAutoTransform(true);
    // Decoded at the screen's pixels, not Qt's: sharp on a HiDPI screen.
    const qreal ratio = previewLabel->devicePixelRatioF();
    const QSize full = reader.size();
    if (full.isValid())
        reader.setScaledSize(full.scaled(previewLabel->size() * ratio, Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull())
        return; // a picture that does not load leaves the previous preview
    m_preview = QPixmap::fromImage(picture);
    m_preview.setDevicePixelRatio(ratio);
    previewLabel->setPixmap(m_preview);
}

} // namespace tamsel::desk
