/*
 * The blog article editor page. The constructor builds a header bar (back, page title, save), a
 * hidden error line and a two-page stack: page 0 is a progress ring and page 1 the scrollable
 * form. For an existing id it starts loadArticleData, which fills the fields and then clears the
 * loading state through setLoading. saveArticle reads the fields back into a BlogArticle::Form,
 * checks it, adds or updates it through BlogArticleStore, and asks to be closed on success. The
 * flags m_loading, m_saving and m_loadFailed are shared guards, and both coroutines keep a
 * QPointer so that a page destroyed during an await is not touched afterwards.
 */
#include "app/content/blog/admin_edit_article_screen.h"

#include "app/content/blog/blog_article.h"
#include "app/content/blog/blog_article_store.h"
#include "app/content/blog/blog_style.h"
#include "app/services/error_text.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_panel.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/material_icon.h"
#include "app/ui/progress_ring.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::content {

namespace {

/// An article's HTML: a long read with its markup, far below the document's limit.
constexpr int kMaxContentLength = 100000;

// Builds the dropdown entries from BlogArticle::categories() in their own order, each paired with
// its label. The current key is appended at the end only when it is non-empty and unknown. For
// example, a stored key "x" outside the list gives the known items plus {x, categoryLabel(x)}.
QList<ui::AdminDropdown::Item> categoryItems(const QString &current)
{
    QList<ui::AdminDropdown::Item> items;
    for (const QString &key : BlogArticle::categories())
        items.append({key, BlogArticle::categoryLabel(key)});
    // A stored key of its own stays choosable, so that saving writes it back unchanged.
    if (!current.isEmpty() && !BlogArticle::categories().contains(current))
        items.append({current, BlogArticle::categoryLabel(current)});
    return items;
}

} // namespace

// m_category starts at BlogArticle::kDefaultCategory, so a new article has a category before staff
// pick one, and the dropdown below is built around it.
AdminEditArticleScreen::AdminEditArticleScreen(const QString &articleId, const QString &authorName,
                                               QWidget *parent)
    : QWidget(parent)
    , m_articleId(articleId)
    , m_authorName(authorName.isEmpty() ? QStringLiteral("Veltora") : authorName)
    , m_category(BlogArticle::kDefaultCategory)
{
    setObjectName(QStringLiteral("AdminEditArticleScreen"));
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);

    auto bar = new QHBoxLayout;
    bar->setSpacing(12);
    m_back = BlogStyle::iconButton(QStringLiteral("arrow_back"), ui::Theme::text(),
                                   QStringLiteral("Geri"), this);
    m_back->setIconSize(QSize(24, 24));
    m_pageTitle = ui::QuestionFormStyle::label(articleId.isEmpty()
                                                   ? QStringLiteral("Yeni Makale Oluştur")
                                                   : QStringLiteral("Makaleyi Düzenle"),
                                               ui::Theme::text(), 22, QFont::ExtraBold, this);
    // The handler discards the task that saveArticle returns. Repeated presses are harmless
    // because saveArticle itself returns at once while a save or load is running, or after a
    // failed load.
    m_save = new ui::AdminPrimaryButton({.label = QStringLiteral("KAYDET"),
                                         .icon = QStringLiteral("save"),
                                         .onPressed = [this] { saveArticle(); },
                                         .color = BlogStyle::violet()},
                                        this);
    m_save->setFixedWidth(200);
    bar->addWidget(m_back);
    bar->addWidget(m_pageTitle, 1);
    bar->addWidget(m_save);
    column->addLayout(bar);

    // Stays hidden unless loading the article fails; it then explains why saving is off.
    m_error = ui::QuestionFormStyle::label(QString(), ui::Theme::red(), 13, QFont::Bold, this);
    m_error->setObjectName(QStringLiteral("articleLoadError"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    // Page order matters: setLoading switches by index, with 0 for the ring and 1 for the form.
    m_body = new QStackedWidget(this);
    m_body->addWidget(new ui::ProgressRing(Qt::transparent, BlogStyle::violet(), m_body));
    auto scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto form = new QWidget;
    form->setAutoFillBackground(false);
    auto fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(16);
    m_title = new ui::AdminTextField({.label = QStringLiteral("Başlık")}, form);
    m_summary = new ui::AdminTextField({.label = QStringLiteral("Özet (Liste görünümünde çıkar)"),
                                        .maxLines = 3,
                                        .maxLength = 1000},
                                       form);
    m_categoryField = new ui::AdminDropdown({.label = QStringLiteral("Kategori"),
                                             .value = m_category,
                                             .items = categoryItems(m_category),
                                             .onChanged =
                                                 [this](const QString &key) {
                                                     setCategory(key);
                                                 }},
                                            form);
    m_image = new ui::AdminTextField({.label = QStringLiteral("Görsel URL (Opsiyonel)"),
                                      .hint = QStringLiteral("https://...")},
                                     form);
    m_tags = new ui::AdminTextField({.label = QStringLiteral("Etiketler (Virgülle ayırın)"),
                                     .hint = QStringLiteral("motivasyon, sınav stresi, planlama")},
                                    form);
    m_content = new ui::AdminTextField({.label = QStringLiteral("Makale İçeriği (HTML destekler)"),
                                        .maxLines = 20,
                                        .maxLength = kMaxContentLength},
                                       form);
    for (QWidget *field : std::initializer_list<QWidget *>{m_title, m_summary, m_categoryField,
                                                           m_image, m_tags, m_content})
        fields->addWidget(field);
    // The panel sits in a host column with a trailing stretch, so the spare height of the scroll
    // area goes to the stretch rather than to the panel.
    auto panelHost = new QWidget;
    auto panelColumn = new QVBoxLayout(panelHost);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->addWidget(new ui::AdminPanel({.child = form}, panelHost));
    panelColumn->addStretch(1);
    scroll->setWidget(panelHost);
    m_body->addWidget(scroll);
    column->addWidget(m_body, 1);

    // A direct signal-to-signal connection: the back action asks to close without checking whether
    // a save is running.
    connect(m_back, &QToolButton::clicked, this, &AdminEditArticleScreen::closeRequested);

    // A new article has nothing to load, so loading ends here, inside the constructor. loaded() is
    // then emitted before any outside connection can exist, while isLoading() already answers
    // false.
    if (m_articleId.isEmpty())
        setLoading(false);
    else
        loadArticleData();
}

AdminEditArticleScreen::~AdminEditArticleScreen() = default;

// Rebuilds the items before selecting the key, so a key outside the known categories is present in
// the dropdown when it is selected.
void AdminEditArticleScreen::setCategory(const QString &key)
{
    m_category = key;
    m_categoryField->setItems(categoryItems(key));
    m_categoryField->setValue(key);
}

// The save button is enabled only when loading is over and the load has not failed. loaded() is
// emitted on every clear, whether the load succeeded or failed.
void AdminEditArticleScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_body->setCurrentIndex(loading ? 0 : 1);
    m_save->setEnabled(!loading && !m_loadFailed);
    if (!loading)
        emit loaded();
}

void AdminEditArticleScreen::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setLoading(saving);
}

// The id is copied before the await, and the find task is held in a local while it is awaited.
// There are three outcomes: a thrown error sets failure, a map fills the form, and an empty result
// leaves the fields as constructed with saving allowed.
QCoro::Task<void> AdminEditArticleScreen::loadArticleData()
{
    QPointer<AdminEditArticleScreen> self(this);
    const QString id = m_articleId;
    std::optional<firestore::Map> data;
    QString failure;
    try {
        auto find = BlogArticleStore::find(id);
        data = co_await find;
    } catch (const std::exception &error) {
        failure = services::ErrorText::of(error);
    }
    // If the screen was destroyed while the await was pending, its members must not be touched.
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        // An empty form must never be saved over the article.
        qDebug().noquote() << "❌ Makale yüklenemedi: " + failure;
        // This flag is set before setLoading(false) below, so that call leaves the save button
        // disabled.
        m_loadFailed = true;
        m_error->setText(QStringLiteral("Makale yüklenemedi, kaydetme kapalı: ") + failure);
        m_error->show();
    } else if (data) {
        // The category is applied last through setCategory, so an unknown stored key is added to
        // the dropdown and kept.
        const BlogArticle::Form form = BlogArticle::formOf(*data);
        m_title->setText(form.title);
        m_summary->setText(form.summary);
        m_content->setText(form.content);
        m_image->setText(form.imageUrl);
        m_tags->setText(form.tags);
        setCategory(form.category);
    }
    // Reached on every path that still has a screen, including failure, so the ring never stays
    // up.
    setLoading(false);
}

// A refused form shows a warning and returns before setSaving, so the busy state is never left set
// on a validation refusal.
QCoro::Task<void> AdminEditArticleScreen::saveArticle()
{
    if (m_saving || m_loading || m_loadFailed)
        co_return;
    BlogArticle::Form form;
    form.title = m_title->text();
    form.summary = m_summary->text();
    form.content = m_content->text();
    form.category = m_category;
    form.imageUrl = m_image->text();
    form.tags = m_tags->text();
    if (const std::optional<QString> refusal = BlogArticle::check(form)) {
        ui::TransientMessageBar::show(this, *refusal, ui::TransientMessageBar::Kind::Warning);
        co_return;
    }
    // Taken before the await; checked afterwards, so a screen closed during the write is left
    // alone.
    QPointer<AdminEditArticleScreen> self(this);
    setSaving(true);
    const firestore::Map fields = BlogArticle::savedFields(form, m_authorName);
    QString failure;
    try {
        // An empty id means a new article: the creation fields from BlogArticle::creationFields()
        // are inserted into a copy of the saved fields before the add.
        if (m_articleId.isEmpty()) {
            firestore::Map created = fields;
            const firestore::Map extra = BlogArticle::creationFields();
            for (auto it = extra.cbegin(); it != extra.cend(); ++it)
                created.insert(it.key(), it.value());
            auto add = BlogArticleStore::add(created);
            co_await add;
        } else {
            auto update = BlogArticleStore::update(m_articleId, fields);
            co_await update;
        }
    } catch (const std::exception &error) {
        failure = services::ErrorText::of(error);
    }
    if (!self)
        co_return;
    // The busy state is cleared before the outcome is examined, so the button recovers on failure
    // as well as on success.
    setSaving(false);
    if (!failure.isEmpty()) {
        ui::TransientMessageBar::showWriteFailed(this, failure);
        co_return;
    }
    ui::TransientMessageBar::show(this, QStringLiteral("Makale başarıyla kaydedildi! 🚀"),
                                  ui::TransientMessageBar::Kind::Success);
    // Emitted only after a successful write; a failed write returns above and keeps the page open
    // with its entries.
    emit closeRequested();
}

} // namespace veltora::content
