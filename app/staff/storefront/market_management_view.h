#pragma once

#include "app/ui/elided_label.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace veltora::ui {
class AdminDropdown;
class AdminPrimaryButton;
class AdminTextField;
class CardListView;
class LiveListModel;
} // namespace veltora::ui

namespace veltora::staff {

class StoreItemVisual;

/// "Kantin Yönetimi": the form of a storefront item with its live preview on the left,
/// the live list of stored items with edit and delete on the right. A picked picture
/// file is uploaded to the image-hosting service when the item is saved; a failed
/// upload stops the save, and the form and the picked file stay.
class MarketManagementView : public QWidget
{
    Q_OBJECT

public:
    /// Asks for a file; an empty text means cancelled.
    using PathDialog = std::function<QString(QWidget *parent)>;

    /// Largest picture file that can be picked.
    static constexpr qint64 kMaxPictureBytes = 10 * 1024 * 1024;
    static inline const QString kUploadFailedPrefix = QStringLiteral("Görsel yüklenemedi: ");

    explicit MarketManagementView(QWidget *parent = nullptr);
    ~MarketManagementView() override;

    /// Replaces the system's open dialog (for tests and tools).
    void setPicker(PathDialog open);
    /// The time limit of a picture upload.
    void setUploadTimeout(int milliseconds) { m_uploadTimeoutMs = milliseconds; }

    /// Validates the form, uploads a picked picture and adds or updates the item.
    QCoro::Task<void> saveItem();
    /// Asks for a picture file and keeps it when it is a picture of at most 10 MB.
    void pickImage();
    /// Takes the picture at `path` as the picked file; false (with a message) when it is
    /// too big, unreadable or no picture.
    bool pickFile(const QString &path);
    /// Loads a listed item (its fields plus `id`) into the form.
    void editItem(const firestore::Map &item);
    void clearForm();
    /// Confirms and deletes the item `id`.
    QCoro::Task<void> deleteItem(QString id);

    /// The preview's item map as built from the form.
    firestore::Map previewItem() const;
    /// The price text as stored: a decimal whole number, else 0.
    static qint64 priceOf(const QString &text);

    bool isSaving() const { return m_saving; }
    QString editingId() const { return m_editingId; }
    QString pickedPath() const { return m_pickedPath; }

    ui::AdminTextField *nameField() const { return m_name; }
    ui::AdminTextField *priceField() const { return m_price; }
    ui::AdminTextField *descField() const { return m_desc; }
    ui::AdminTextField *iconField() const { return m_icon; }
    ui::AdminTextField *imageUrlField() const { return m_imageUrl; }
    ui::AdminDropdown *typeList() const { return m_type; }
    QCheckBox *premiumBox() const { return m_premium; }
    QLabel *heading() const { return m_heading; }
    QPushButton *pickButton() const { return m_pick; }
    QWidget *pickedRow() const { return m_pickedRow; }
    QPushButton *forgetPickButton() const { return m_forgetPick; }
    ui::AdminPrimaryButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    StoreItemVisual *previewVisual() const { return m_previewVisual; }
    QLabel *previewName() const { return m_previewName; }
    QLabel *previewPrice() const { return m_previewPrice; }
    ui::LiveListModel *model() const { return m_model; }
    ui::CardListView *list() const { return m_list; }

    QLabel *previewDesc() const { return m_previewDesc; }

signals:
    /// A save ended, stored or not.
    void saveFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildForm();
    void showPreviewDesc();
    QWidget *buildPreview();
    void updatePreview();
    void updateMode();
    void setSaving(bool saving);
    void forgetPick();
    void showSnackBar(const QString &text, ui::TransientMessageBar::Kind kind);

    PathDialog m_openDialog;
    int m_uploadTimeoutMs;

    ui::AdminTextField *m_name = nullptr;
    ui::AdminTextField *m_price = nullptr;
    ui::AdminTextField *m_desc = nullptr;
    ui::AdminTextField *m_icon = nullptr;
    ui::AdminTextField *m_imageUrl = nullptr;
    ui::AdminDropdown *m_type = nullptr;
    QCheckBox *m_premium = nullptr;
    QLabel *m_heading = nullptr;
    QPushButton *m_pick = nullptr;
    QWidget *m_pickedRow = nullptr;
    QPushButton *m_forgetPick = nullptr;
    ui::AdminPrimaryButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    StoreItemVisual *m_previewVisual = nullptr;
    ui::ElidedLabel *m_previewName = nullptr;
    QLabel *m_previewDesc = nullptr;
    QLabel *m_previewPrice = nullptr;
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;

    QString m_selectedType;
    QString m_previewDescText;
    QString m_pickedPath;
    QByteArray m_pickedBytes;
    QImage m_pickedImage;
    bool m_saving = false;
    QString m_editingId;
};

} // namespace veltora::staff
