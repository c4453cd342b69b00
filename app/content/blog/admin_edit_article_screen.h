#pragma once

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace veltora::ui {
class AdminDropdown;
class AdminPrimaryButton;
class AdminTextField;
} // namespace veltora::ui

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

    ui::AdminTextField *titleField() const { return m_title; }
    ui::AdminTextField *summaryField() const { return m_summary; }
    ui::AdminDropdown *categoryField() const { return m_categoryField; }
    ui::AdminTextField *imageField() const { return m_image; }
    ui::AdminTextField *tagsField() const { return m_tags; }
    ui::AdminTextField *contentField() const { return m_content; }
    ui::AdminPrimaryButton *saveButton() const { return m_save; }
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
    ui::AdminPrimaryButton *m_save = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_error = nullptr;
    ui::AdminTextField *m_title = nullptr;
    ui::AdminTextField *m_summary = nullptr;
    ui::AdminDropdown *m_categoryField = nullptr;
    ui::AdminTextField *m_image = nullptr;
    ui::AdminTextField *m_tags = nullptr;
    ui::AdminTextField *m_content = nullptr;
};

} // namespace veltora::content
