#pragma once

#include "app/ui/edit_dialog.h"
#include "app/ui/elided_label.h"

#include "platform/firestore/document_snapshot.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace veltora::ui {
class AdminDropdown;
class AdminTextField;
class NetworkImage;
} // namespace veltora::ui

namespace veltora::content {

/// The dialog in which staff add one lesson video or change or delete a stored one: the
/// link or id is pasted, its details are fetched into the form, corrected and saved
/// under the video id.
class VideoEditorDialog : public ui::EditDialog
{
    Q_OBJECT
public:
    /// `existing`: the stored video to edit; none adds a new one. `onDeleted` runs after
    /// the video was deleted.
    VideoEditorDialog(QWidget *anchor, std::optional<firestore::DocumentSnapshot> existing,
                      std::function<void()> onDeleted = {});

    bool isEditing() const { return m_existing.has_value(); }
    QString videoId() const { return m_videoId; }
    QString statusText() const;
    QColor statusColor() const;
    bool isFetching() const { return m_fetching; }

    ui::AdminTextField *linkField() const { return m_link; }
    QPushButton *fetchButton() const { return m_fetch; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *deleteButton() const { return m_delete; }
    ui::AdminTextField *titleField() const { return m_title; }
    ui::AdminTextField *instructorField() const { return m_instructor; }
    ui::AdminDropdown *subjectChoice() const { return m_subject; }
    ui::AdminDropdown *examChoice() const { return m_exam; }
    ui::AdminTextField *durationField() const { return m_duration; }
    ui::AdminTextField *viewsField() const { return m_views; }
    QCheckBox *freeSwitch() const { return m_free; }
    ui::AdminTextField *priceField() const { return m_price; }
    ui::AdminTextField *descriptionField() const { return m_description; }
    ui::AdminTextField *takeawaysField() const { return m_takeaways; }
    ui::AdminTextField *coverField() const { return m_cover; }
    QWidget *preview() const { return m_preview; }
    QStringList previewTexts() const;

    /// Fetches the details of the link text into the form.
    QCoro::Task<void> fetchDataFromUrl();

private:
    void buildForm();
    void loadExisting();
    void setStatus(const QString &text);
    void setFetching(bool fetching);
    void updatePreview();
    void updateFreeSwitch();
    QCoro::Task<void> saveVideo();
    QCoro::Task<void> deleteCurrentVideo();

    std::optional<firestore::DocumentSnapshot> m_existing;
    std::function<void()> m_onDeleted;
    QPointer<QWidget> m_anchor;
    QString m_videoId;
    /// The video id whose stored price the form shows (a fetch loaded it).
    QString m_storedPriceShownFor;
    QString m_subjectValue;
    QString m_examValue;
    bool m_fetching = false;

    ui::AdminTextField *m_link = nullptr;
    QPushButton *m_fetch = nullptr;
    QPushButton *m_refresh = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_preview = nullptr;
    ui::NetworkImage *m_previewCover = nullptr;
    ui::ElidedLabel *m_previewId = nullptr;
    ui::ElidedLabel *m_previewDuration = nullptr;
    ui::ElidedLabel *m_previewViews = nullptr;
    ui::ElidedLabel *m_previewTitle = nullptr;
    ui::AdminTextField *m_title = nullptr;
    ui::AdminTextField *m_instructor = nullptr;
    ui::AdminDropdown *m_subject = nullptr;
    ui::AdminDropdown *m_exam = nullptr;
    ui::AdminTextField *m_duration = nullptr;
    ui::AdminTextField *m_views = nullptr;
    QCheckBox *m_free = nullptr;
    ui::AdminTextField *m_price = nullptr;
    ui::AdminTextField *m_description = nullptr;
    ui::AdminTextField *m_takeaways = nullptr;
    ui::AdminTextField *m_cover = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace veltora::content
