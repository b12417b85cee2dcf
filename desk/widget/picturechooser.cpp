#include "desk/widget/picturechooser.h"

#include <QDir>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QTreeView>

#include <memory>

namespace tamsel::desk {

QStringList PictureChooser::patterns()
{
    return QStringLiteral("*.bmp;*.gif;*.jpeg;*.png;*.jpg;*.jpeg").split(u';');
}

PictureChooser::PictureChooser(QWidget* panel)
    : QObject(panel)
    , m_fill(this)
{
    Dir1 = new QTreeView(panel);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setHeaderHidden(true);
    File1 = new QListWidget(panel);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    connect(File1, &QListWidget::itemClicked, this, &PictureChooser::preview);
    connect(File1, &QListWidget::currentRowChanged, this, [this] {
        if (File1->currentItem() == nullptr)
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
    Dir1->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        Dir1->hideColumn(column);
    // The tree reads folders in the background; open the way down to the
    // chosen folder as its parents arrive.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (m_folder == loaded || m_folder.startsWith(loaded.endsWith(u'/') ? loaded : loaded + u'/'))
            showFolderInTree();
    });
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    openFolder(m_model->filePath(index));
            });
    openFolder(m_folder);
}

void PictureChooser::openFolder(const QString& folder)
{
    m_folder = QDir(folder).exists() && !folder.isEmpty() ? QDir::cleanPath(folder) : QDir::homePath();
    showFolderInTree();
    listFolder();
    emit folderChanged(m_folder);
}

void PictureChooser::showFolderInTree()
{
    if (m_model == nullptr)
        return;
    const QModelIndex index = m_model->index(m_folder);
    const QSignalBlocker block(Dir1->selectionModel());
    Dir1->setCurrentIndex(index);
    for (QModelIndex up = index; up.isValid(); up = up.parent())
        Dir1->expand(up);
    Dir1->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void PictureChooser::listFolder()
{
    m_fill.stop();
    {
        const QSignalBlocker block(File1);
        File1->clear();
    }
    auto it = std::make_shared<QDirIterator>(m_folder, patterns(), QDir::Files | QDir::Readable);
    m_fill.start(
        [this, it] {
            if (!it->hasNext())
                return false;
            it->next();
            const QSignalBlocker block(File1);
            File1->addItem(it->fileName());
            return true;
        },
        [this] {
            const QSignalBlocker block(File1);
            File1->sortItems();
            const auto found = File1->findItems(m_startFile, Qt::MatchExactly);
            if (!m_startFile.isEmpty() && !found.isEmpty()) {
                File1->setCurrentItem(found.front());
                File1->scrollToItem(found.front());
            }
        });
}

QString PictureChooser::file() const
{
    const QListWidgetItem* item = File1->currentItem();
    return item != nullptr && item->isSelected() ? item->text() : QString();
}

void PictureChooser::preview()
{
    const QString name = file();
    if (name.isEmpty()) {
        m_preview = QPixmap();
        Image1->clear();
        return;
    }
    QImageReader reader(QDir(m_folder).filePath(name));
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid())
        reader.setScaledSize(full.scaled(Image1->size(), Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull())
        return; // a picture that does not load leaves the previous preview
    m_preview = QPixmap::fromImage(picture);
    Image1->setPixmap(m_preview);
}

} // namespace tamsel::desk
