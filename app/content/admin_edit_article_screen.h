#pragma once

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace veltora {
class AdminDropdown;
class AdminPrimaryButton;
class AdminTextField;
} // namespace veltora

namespace veltora::content {

/// The article editor, a full page of the blog centre: it loads the article of
/// `articleId` (none for a new one), lets staff edit its texts, category, picture and
/// tags, and saves it under the staff member's name; it asks to be closed (closeRequested)
/// after a successful save and on its back action. An article that cannot be loaded
/// cannot be saved.
class AdminEditArticleScreen : public QWidget
{
    Q_OBJECT

public:
    /// `authorName`: the saving staff member's name; "Veltora" when empty.
    explicit AdminEditArticleScreen(const QString &articleId, const QString &authorName,
                                    QWidget *parent = nullptr);
    ~AdminEditArticleScreen() override;

    QString articleId() const { return m_articleId; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    /// Whether the stored article could not be read; saving is then refused.
    bool loadFailed() const { return m_loadFailed; }
    QString category() const { return m_category; }
    void setCategory(const QString &key);

    AdminTextField *titleField() const { return m_title; }
    AdminTextField *summaryField() const { return m_summary; }
    AdminDropdown *categoryField() const { return m_categoryField; }
    AdminTextField *imageField() const { return m_image; }
    AdminTextField *tagsField() const { return m_tags; }
    AdminTextField *contentField() const { return m_content; }
    AdminPrimaryButton *saveButton() const { return m_save; }
    QToolButton *backButton() const { return m_back; }
    QLabel *pageTitle() const { return m_pageTitle; }
    QLabel *errorLine() const { return m_error; }

    /// "KAYDET".
    QCoro::Task<void> saveArticle();

signals:
    void closeRequested();
    /// After the loading flag was cleared.
    void loaded();

private:
    QCoro::Task<void> loadArticleData();
    void setLoading(bool loading);
    void setSaving(bool saving);

    QString m_articleId;
    QString m_authorName;
    QString m_category;
    bool m_loading = true;
    bool m_saving = false;
    bool m_loadFailed = false;

    QLabel *m_pageTitle = nullptr;
    QToolButton *m_back = nullptr;
    AdminPrimaryButton *m_save = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_error = nullptr;
    AdminTextField *m_title = nullptr;
    AdminTextField *m_summary = nullptr;
    AdminDropdown *m_categoryField = nullptr;
    AdminTextField *m_image = nullptr;
    AdminTextField *m_tags = nullptr;
    AdminTextField *m_content = nullptr;
};

} // namespace veltora::content
