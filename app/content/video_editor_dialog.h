#pragma once

#include "app/ui/edit_dialog.h"

#include "platform/firestore/document_snapshot.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace veltora {
class AdminDropdown;
class AdminTextField;
class NetworkImage;
} // namespace veltora

namespace veltora::content {

/// The dialog in which staff add one lesson video or change or delete a stored one: the
/// link or id is pasted, its details are fetched into the form, corrected and saved
/// under the video id.
class VideoEditorDialog : public EditDialog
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

    AdminTextField *linkField() const { return m_link; }
    QPushButton *fetchButton() const { return m_fetch; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *deleteButton() const { return m_delete; }
    AdminTextField *titleField() const { return m_title; }
    AdminTextField *instructorField() const { return m_instructor; }
    AdminDropdown *subjectChoice() const { return m_subject; }
    AdminDropdown *examChoice() const { return m_exam; }
    AdminTextField *durationField() const { return m_duration; }
    AdminTextField *viewsField() const { return m_views; }
    QCheckBox *freeSwitch() const { return m_free; }
    AdminTextField *priceField() const { return m_price; }
    AdminTextField *descriptionField() const { return m_description; }
    AdminTextField *takeawaysField() const { return m_takeaways; }
    AdminTextField *coverField() const { return m_cover; }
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
    QString m_subjectValue;
    QString m_examValue;
    bool m_fetching = false;

    AdminTextField *m_link = nullptr;
    QPushButton *m_fetch = nullptr;
    QPushButton *m_refresh = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_preview = nullptr;
    NetworkImage *m_previewCover = nullptr;
    QLabel *m_previewId = nullptr;
    QLabel *m_previewDuration = nullptr;
    QLabel *m_previewViews = nullptr;
    QLabel *m_previewTitle = nullptr;
    AdminTextField *m_title = nullptr;
    AdminTextField *m_instructor = nullptr;
    AdminDropdown *m_subject = nullptr;
    AdminDropdown *m_exam = nullptr;
    AdminTextField *m_duration = nullptr;
    AdminTextField *m_views = nullptr;
    QCheckBox *m_free = nullptr;
    AdminTextField *m_price = nullptr;
    AdminTextField *m_description = nullptr;
    AdminTextField *m_takeaways = nullptr;
    AdminTextField *m_cover = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace veltora::content
