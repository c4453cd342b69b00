/*
 * The storefront management screen. A scrollable column holds the product form and a live preview
 * card, and beside it is a paged, live list of stored products. Each form change builds a preview
 * map in previewItem(), which updatePreview() shows. A card's edit request loads its product into
 * the form and sets m_editingId, which makes saveItem() update that product instead of adding one.
 * A picked picture is checked and kept in memory until saving, when it is uploaded first and its
 * address replaces the typed one. Deletion asks for confirmation first. Each coroutine checks a
 * QPointer after every await, because the view can be destroyed while it waits.
 */
#include "app/staff/storefront/market_management_view.h"

#include "app/services/error_text.h"
#include "app/staff/storefront/store_item_card.h"
#include "app/staff/storefront/store_item_store.h"
#include "app/staff/storefront/store_item_visual.h"
#include "app/staff/storefront/storefront_image_upload.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_frame.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/fitting_scroll_area.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include <optional>

namespace veltora::staff {

namespace {

// The type the form starts with and returns to in clearForm().
const QString kFrame = QStringLiteral("frame");
/// Products read at a time, as the list scrolls.
constexpr int kItemsPage = 30;
// Used whenever the icon field is empty, both in the preview and in the saved fields.
const QString kDefaultIcon = QStringLiteral("📦");
// The preview decodes a picked picture at this size instead of at full size; see pickFile().
constexpr int kPreviewPictureSide = 240;

// The default picker; setPicker() can replace it.
QString defaultOpen(QWidget *parent)
{
    return QFileDialog::getOpenFileName(
        parent, QString(), QString(),
        QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"));
}

// Reads a field as form text. Strings are kept, numbers are formatted (a price of 25 becomes
// "25"), and any other or missing type gives an empty text.
QString textOf(const firestore::Map &item, const QString &field)
{
    const firestore::Value value = item.value(field);
    switch (value.type()) {
    case firestore::Value::Type::String:
        return value.toString();
    case firestore::Value::Type::Integer:
        return QString::number(value.toInt());
    case firestore::Value::Type::Double:
        return QString::number(value.toDouble());
    default:
        return {};
    }
}

// Plain text, so a name containing "<" is not read as rich text.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

MarketManagementView::MarketManagementView(QWidget *parent)
    : QWidget(parent)
    , m_openDialog(defaultOpen)
    , m_uploadTimeoutMs(StorefrontImageUpload::kTimeoutMs)
    , m_selectedType(kFrame)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(
        new ui::AdminHeader({.title = QStringLiteral("Kantin Yönetimi"),
                             .subtitle = QStringLiteral(
                                 "Market ürünlerini ekleyin, düzenleyin ve canlı önizleyin."),
                             .icon = QStringLiteral("storefront")},
                            this));

    auto columns = new QHBoxLayout;
    columns->setSpacing(20);
    // Never narrower than the form: the list beside it gives way instead.
    auto scroll = new ui::FittingScrollArea(this);
    auto left = new QWidget;
    auto leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 8, 0);
    leftColumn->setSpacing(16);
    leftColumn->addWidget(buildForm());
    leftColumn->addWidget(buildPreview());
    leftColumn->addStretch(1);
    scroll->setWidget(left);
    // The form column takes 2 parts of the width and the list takes 3.
    columns->addWidget(scroll, 2);

    m_model = new ui::LiveListModel(this);
    // Reads 30 products at a time; setLoadsOnScroll() below fetches the next page as the list
    // scrolls.
    m_model->setPageSize(kItemsPage);
    m_model->setQuery(StoreItemStore::newestFirst());
    m_list = new ui::CardListView(m_model,
                                  {.create = [this](QWidget *parent) -> QWidget * {
                                       auto card = new StoreItemCard(parent);
                                       connect(card, &StoreItemCard::editRequested, this,
                                               &MarketManagementView::editItem);
                                       connect(card, &StoreItemCard::deleteRequested, this,
                                               [this](const QString &id) { deleteItem(id); });
                                       return card;
                                   },
                                   .bind =
                                       [](QWidget *card, const firestore::DocumentSnapshot &doc) {
                                           // The cast relies on `create` above building every card
                                           // as a StoreItemCard.
                                           static_cast<StoreItemCard *>(card)->show(doc);
                                       }},
                                  this);
    m_list->setEmptyText(QStringLiteral("Henüz ürün bulunmuyor."));
    m_list->setErrorPrefix(QStringLiteral("Hata: "));
    m_list->setErrorView(ui::CardListView::ErrorView::InPlace);
    m_list->setLoadsOnScroll(true);
    columns->addWidget(m_list, 3);
    column->addLayout(columns, 1);

    // m_editingId starts empty, so this shows the add-mode heading and button. updatePreview()
    // then fills the preview with its placeholders.
    updateMode();
    updatePreview();
}

MarketManagementView::~MarketManagementView() = default;

QWidget *MarketManagementView::buildForm()
{
    auto form = new ui::CardFrame;
    auto layout = new QVBoxLayout(form);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    // Left empty here; updateMode() sets its text.
    m_heading = plainLabel(QString(), form);
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    headingFont.setPixelSize(18);
    m_heading->setFont(headingFont);
    layout->addWidget(m_heading);

    m_name = new ui::AdminTextField({.label = QStringLiteral("Ürün Adı"), .upperCaseLabel = false},
                                    form);
    m_price = new ui::AdminTextField({.label = QStringLiteral("Fiyat (VP)"),
                                      .upperCaseLabel = false},
                                     form);
    // Only a keyboard hint: any text can still be typed, and priceOf() reads text that is not a
    // whole number as 0.
    m_price->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_desc = new ui::AdminTextField({.label = QStringLiteral("Açıklama"),
                                     .maxLines = 2,
                                     .maxLength = 500,
                                     .upperCaseLabel = false},
                                    form);
    m_icon = new ui::AdminTextField({.label = QStringLiteral("İkon (Emoji)"),
                                     .upperCaseLabel = false},
                                    form);
    m_imageUrl = new ui::AdminTextField({.label = QStringLiteral("Görsel URL (veya Dosya Seç)"),
                                         .upperCaseLabel = false},
                                        form);
    // Every text field's edit refreshes the preview.
    for (ui::AdminTextField *field : {m_name, m_price, m_desc, m_icon, m_imageUrl}) {
        layout->addWidget(field);
        connect(field, &ui::AdminTextField::textChanged, this, &MarketManagementView::updatePreview);
    }

    m_pick = new QPushButton(QStringLiteral("DOSYA SEÇ"), form);
    m_pick->setMinimumHeight(40);
    connect(m_pick, &QPushButton::clicked, this, &MarketManagementView::pickImage);
    layout->addWidget(m_pick);

    // Shown only while a picked file is waiting to be saved.
    m_pickedRow = new QWidget(form);
    auto pickedLine = new QHBoxLayout(m_pickedRow);
    pickedLine->setContentsMargins(0, 0, 0, 0);
    auto tick = plainLabel(QStringLiteral("✔"), m_pickedRow);
    tick->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::grassGreen())));
    auto pickedText = plainLabel(QStringLiteral("Dosya yüklendi, kaydetmeyi bekliyor."),
                                 m_pickedRow);
    pickedText->setWordWrap(true);
    pickedText->setStyleSheet(
        QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::grassGreen())));
    m_forgetPick = new QPushButton(QStringLiteral("İptal"), m_pickedRow);
    connect(m_forgetPick, &QPushButton::clicked, this, &MarketManagementView::forgetPick);
    pickedLine->addWidget(tick);
    pickedLine->addWidget(pickedText, 1);
    pickedLine->addWidget(m_forgetPick);
    m_pickedRow->hide();
    layout->addWidget(m_pickedRow);

    m_type = new ui::AdminDropdown({.label = QStringLiteral("Tip"),
                                    .value = kFrame,
                                    .items = {{kFrame, QStringLiteral("Çerçeve")},
                                              {QStringLiteral("avatar"), QStringLiteral("Avatar")},
                                              {QStringLiteral("color"),
                                               QStringLiteral("İsim Rengi")},
                                              {QStringLiteral("title"), QStringLiteral("Unvan")}},
                                    .onChanged =
                                        [this](const QString &type) {
                                            // The choice is kept in m_selectedType, which
                                            // previewItem() and saveItem() read.
                                            m_selectedType = type;
                                            m_type->setValue(type);
                                            updatePreview();
                                        },
                                    .upperCaseLabel = false},
                                   form);
    layout->addWidget(m_type);
    m_premium = new QCheckBox(QStringLiteral("Premium Ürün"), form);
    connect(m_premium, &QCheckBox::toggled, this, &MarketManagementView::updatePreview);
    layout->addWidget(m_premium);

    // The label is empty here; updateMode() sets it.
    m_save = new ui::AdminPrimaryButton({.label = QString(),
                                         .icon = QStringLiteral("save"),
                                         .onPressed =
                                             [this] {
                                                 saveItem();
                                             }},
                                        form);
    layout->addWidget(m_save);
    m_cancel = new QPushButton(QStringLiteral("İptal"), form);
    m_cancel->setMinimumHeight(40);
    // The button is visible only while editing (see updateMode()); it leaves edit mode by clearing
    // the form.
    connect(m_cancel, &QPushButton::clicked, this, &MarketManagementView::clearForm);
    layout->addWidget(m_cancel);

    // Room above the upper-cased labels for the marks of capitals such as Ü and Ö.
    for (QLabel *label : form->findChildren<QLabel *>(QStringLiteral("fieldLabel")))
        label->setContentsMargins(0, 3, 0, 0);
    return form;
}

QWidget *MarketManagementView::buildPreview()
{
    auto card = new ui::CardFrame;
    auto row = new QHBoxLayout(card);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(16);
    m_previewVisual = new StoreItemVisual(60, 80, card);
    row->addWidget(m_previewVisual, 0, Qt::AlignVCenter);
    auto texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_previewName = new ui::ElidedLabel(QString(), 0, card);
    // An ignored horizontal size policy means a long name cannot widen the form.
    m_previewName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont nameFont = m_previewName->font();
    nameFont.setWeight(QFont::Black);
    nameFont.setPixelSize(16);
    m_previewName->setFont(nameFont);
    // A long name goes on in a second line and ends there, never widening the form.
    m_previewName->setMaximumLines(2);
    m_previewDesc = plainLabel(QString(), card);
    // Not wrapped by the label: showPreviewDesc() breaks the text into two lines itself.
    m_previewDesc->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The filter lets eventFilter() break the description again whenever the label is resized.
    m_previewDesc->installEventFilter(this);
    m_previewDesc->setStyleSheet(
        QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::slate())));
    m_previewPrice = plainLabel(QString(), card);
    m_previewPrice->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold;").arg(ui::Theme::css(ui::Theme::gold())));
    texts->addWidget(m_previewName);
    texts->addWidget(m_previewDesc);
    texts->addWidget(m_previewPrice);
    row->addLayout(texts, 1);
    return card;
}

void MarketManagementView::setPicker(PathDialog open)
{
    // A null function makes pickImage() do nothing.
    m_openDialog = std::move(open);
}

qint64 MarketManagementView::priceOf(const QString &text)
{
    bool whole = false;
    // Only a whole base-10 number counts: "12" gives 12, while "12.5", "abc" and "" give 0.
    const qint64 price = text.toLongLong(&whole, 10);
    return whole ? price : 0;
}

firestore::Map MarketManagementView::previewItem() const
{
    const QString name = m_name->text();
    const QString icon = m_icon->text();
    const QString desc = m_desc->text();
    // Placeholders stand in for empty fields, so the preview is never blank. isLocalPreview
    // appears only in this map and not in the saved fields.
    firestore::Map item{
        {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Ürün Adı") : name},
        {QStringLiteral("type"), m_selectedType},
        {QStringLiteral("price"), priceOf(m_price->text())},
        {QStringLiteral("icon"), icon.isEmpty() ? kDefaultIcon : icon},
        {QStringLiteral("desc"), desc.isEmpty() ? QStringLiteral("Açıklama buraya gelecek.") : desc},
        {QStringLiteral("isPremium"), m_premium->isChecked()},
        {QStringLiteral("isLocalPreview"), true},
    };
    // The address is shown untrimmed here, while saveItem() trims it before saving.
    if (!m_imageUrl->text().isEmpty())
        item.insert(QStringLiteral("imageUrl"), m_imageUrl->text());
    return item;
}

void MarketManagementView::updatePreview()
{
    const firestore::Map item = previewItem();
    // The decoded picked picture goes with the item, so it appears before any upload.
    m_previewVisual->setItem(item, m_pickedImage);
    m_previewName->setFullText(item.value(QStringLiteral("name")).toString());
    // Kept so that showPreviewDesc() can lay the text out again after a resize.
    m_previewDescText = item.value(QStringLiteral("desc")).toString();
    showPreviewDesc();
    m_previewPrice->setText(QStringLiteral("Fiyat: ")
                            + QString::number(item.value(QStringLiteral("price")).toInt())
                            + QStringLiteral(" VP"));
}

void MarketManagementView::showPreviewDesc()
{
    // Two lines at most, the second cut with an ellipsis.
    const QString text = m_previewDescText.simplified();
    const QFont font = m_previewDesc->font();
    // Before the label has a size its width is 0, so at least 40 pixels are used to keep the
    // layout meaningful.
    const int width = qMax(40, m_previewDesc->contentsRect().width());
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    QTextLine second = layout.createLine();
    if (second.isValid())
        second.setLineWidth(width);
    // A valid third line means the text runs past two lines.
    const QTextLine third = layout.createLine();
    layout.endLayout();
    if (!second.isValid()) {
        m_previewDesc->setText(text);
        return;
    }
    // The first line's words, then the rest from where the second line starts. The rest is cut
    // with an ellipsis to one line's width only when a third line exists, so a text three lines
    // long shows two, the second ending in "…".
    const QString head = text.left(second.textStart()).trimmed();
    const QString tail = third.isValid()
                             ? QFontMetrics(font).elidedText(text.mid(second.textStart()),
                                                             Qt::ElideRight, width)
                             : text.mid(second.textStart());
    m_previewDesc->setText(head + QLatin1Char('\n') + tail);
}

bool MarketManagementView::eventFilter(QObject *watched, QEvent *event)
{
    // A new width changes where the lines break.
    if (watched == m_previewDesc && event->type() == QEvent::Resize)
        showPreviewDesc();
    // The base result is returned, so the resize still reaches the label.
    return QWidget::eventFilter(watched, event);
}

void MarketManagementView::updateMode()
{
    // A non-empty m_editingId means a stored product is being edited; an empty one means a new
    // product is being added.
    const bool editing = !m_editingId.isEmpty();
    m_heading->setText(editing ? QStringLiteral("Ürünü Düzenle") : QStringLiteral("Yeni Ürün Ekle"));
    m_save->setText(editing ? QStringLiteral("Ürünü Güncelle") : QStringLiteral("Ürün Ekle"));
    m_save->setColor(editing ? ui::Theme::blue() : ui::Theme::grassGreen());
    m_cancel->setVisible(editing);
}

void MarketManagementView::setSaving(bool saving)
{
    // m_saving makes saveItem() ignore a second press while a save is running.
    m_saving = saving;
    m_save->setLoading(saving);
}

void MarketManagementView::showSnackBar(const QString &text, ui::TransientMessageBar::Kind kind)
{
    ui::TransientMessageBar::show(this, text, kind);
}

void MarketManagementView::pickImage()
{
    // A cancelled dialog gives an empty path and changes nothing.
    const QString path = m_openDialog ? m_openDialog(this) : QString();
    if (!path.isEmpty())
        pickFile(path);
}

bool MarketManagementView::pickFile(const QString &path)
{
    QString refusal;
    QByteArray bytes;
    QImage picture;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refusal = QStringLiteral("dosya okunamadı.");
    } else if (file.size() > kMaxPictureBytes) {
        refusal = QStringLiteral("dosya 10 MB'tan büyük.");
    } else {
        // At most one byte over the limit is read, so a file that grew after the size check is
        // caught by the comparison below.
        bytes = file.read(kMaxPictureBytes + 1);
        if (file.error() != QFileDevice::NoError || bytes.size() > kMaxPictureBytes) {
            refusal = QStringLiteral("dosya okunamadı.");
        } else {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            // The size comes from the image header without decoding it; an invalid size means the
            // format was not recognised.
            const QSize size = reader.size();
            if (size.isValid()) {
                // Scales so that the shorter side is 240 but never larger than the original. For
                // example, 1200×800 decodes at 360×240, while 100×50 stays 100×50.
                reader.setScaledSize(size.scaled(kPreviewPictureSide, kPreviewPictureSide,
                                                 Qt::KeepAspectRatioByExpanding)
                                         .boundedTo(size));
            }
            if (!size.isValid() || !reader.read(&picture) || picture.isNull())
                refusal = QStringLiteral("dosya okunabilir bir resim değil.");
        }
    }
    // The earlier pick, if any, is left untouched when a new one fails.
    if (!refusal.isEmpty()) {
        showSnackBar(QStringLiteral("Görsel seçilemedi: ") + refusal,
                     ui::TransientMessageBar::Kind::Error);
        return false;
    }
    // The full file bytes are kept for the upload; the scaled picture is used only for the
    // preview.
    m_pickedPath = path;
    m_pickedBytes = bytes;
    m_pickedImage = picture;
    m_pickedRow->show();
    updatePreview();
    return true;
}

void MarketManagementView::forgetPick()
{
    m_pickedPath.clear();
    m_pickedBytes.clear();
    m_pickedImage = QImage();
    m_pickedRow->hide();
    updatePreview();
}

void MarketManagementView::editItem(const firestore::Map &item)
{
    // The map's `id` field becomes the product that saveItem() will update.
    m_editingId = item.value(QStringLiteral("id")).toString();
    m_name->setText(textOf(item, QStringLiteral("name")));
    m_price->setText(textOf(item, QStringLiteral("price")));
    m_icon->setText(textOf(item, QStringLiteral("icon")));
    m_desc->setText(textOf(item, QStringLiteral("desc")));
    m_imageUrl->setText(textOf(item, QStringLiteral("imageUrl")));
    // A type that is not a string gives an empty selection.
    const QString type = textOf(item, QStringLiteral("type"));
    m_selectedType = type;
    m_type->setValue(type);
    m_premium->setChecked(item.value(QStringLiteral("isPremium")).toBool());
    // Drops any picked file, so it is not uploaded for the product now being edited.
    forgetPick();
    updateMode();
    updatePreview();
}

void MarketManagementView::clearForm()
{
    for (ui::AdminTextField *field : {m_name, m_price, m_desc, m_icon, m_imageUrl})
        field->setText(QString());
    m_selectedType = kFrame;
    m_type->setValue(kFrame);
    m_premium->setChecked(false);
    setSaving(false);
    m_editingId.clear();
    forgetPick();
    updateMode();
    updatePreview();
}

QCoro::Task<void> MarketManagementView::saveItem()
{
    // Lets the code tell, after each await, whether the view still exists.
    QPointer<MarketManagementView> self(this);
    const QString name = m_name->text();
    const QString priceText = m_price->text();
    const QString desc = m_desc->text();
    // The required fields are checked before the saving guard. The price only has to be non-empty,
    // so "abc" saves as 0.
    if (name.isEmpty() || priceText.isEmpty() || desc.isEmpty()) {
        showSnackBar(QStringLiteral("Lütfen tüm zorunlu alanları doldurun."),
                     ui::TransientMessageBar::Kind::Error);
        co_return;
    }
    if (m_saving)
        co_return;
    setSaving(true);
    // The address typed now; the form stays editable while the picture uploads, and the
    // item's other fields are taken from it once the upload has answered.
    const QString typed = m_imageUrl->text().trimmed();
    // An empty address is stored as a default Value instead of an empty text.
    firestore::Value imageUrl = typed.isEmpty() ? firestore::Value() : firestore::Value(typed);
    // Copied before the await, so a pick that is dropped during the upload does not affect this
    // save.
    const QByteArray picture = m_pickedBytes;
    const int uploadTimeout = m_uploadTimeoutMs;

    if (!picture.isEmpty()) {
        std::optional<QString> failure;
        try {
            QCoro::Task<QString> upload = StorefrontImageUpload::upload(picture, uploadTimeout);
            // The uploaded picture's address replaces any typed one.
            imageUrl = co_await upload;
        } catch (const StorefrontImageUpload::Failure &error) {
            failure = error.reason();
        }
        if (failure) {
            // Nothing is written: the form and the picked file stay for another try.
            if (self) {
                setSaving(false);
                showSnackBar(kUploadFailedPrefix + *failure, ui::TransientMessageBar::Kind::Error);
                emit saveFinished();
            }
            co_return;
        }
    }
    // The view was destroyed during the upload, so nothing is written.
    if (!self)
        co_return;
    // The fields are read after the upload, so edits made while it ran are saved.
    const QString icon = m_icon->text();
    // createdAt is set to the server's time on an update as well as on an add.
    const firestore::Map fields{
        {QStringLiteral("name"), m_name->text()},
        {QStringLiteral("type"), m_selectedType},
        {QStringLiteral("price"), priceOf(m_price->text())},
        {QStringLiteral("icon"), icon.isEmpty() ? kDefaultIcon : icon},
        {QStringLiteral("desc"), m_desc->text()},
        {QStringLiteral("isPremium"), m_premium->isChecked()},
        {QStringLiteral("imageUrl"), imageUrl},
        {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()},
    };
    // Copied so the success message below still knows whether this save added or updated, even if
    // the form changes during the await.
    const QString editingId = m_editingId;

    std::optional<QString> failure;
    try {
        if (editingId.isEmpty()) {
            QCoro::Task<QString> add = StoreItemStore::add(fields);
            co_await add;
        } else {
            QCoro::Task<void> update = StoreItemStore::update(editingId, fields);
            co_await update;
        }
    } catch (const std::exception &error) {
        failure = services::ErrorText::of(error);
        qWarning().noquote() << QStringLiteral("❌ Ürün kaydedilemedi: ") + *failure;
    }
    // The view is gone, so there is no message or state to update.
    if (!self)
        co_return;
    if (failure) {
        showSnackBar(QStringLiteral("Hata oluştu: ") + *failure,
                     ui::TransientMessageBar::Kind::Error);
    } else {
        showSnackBar(editingId.isEmpty() ? QStringLiteral("Ürün başarıyla eklendi!")
                                         : QStringLiteral("Ürün başarıyla güncellendi!"),
                     ui::TransientMessageBar::Kind::Success);
        // The form is cleared only on success; after a failure it stays as it is, for another try.
        clearForm();
    }
    setSaving(false);
    // Emitted after an attempted write, whether it succeeded or failed, and also after an upload
    // failure. It is not emitted for the early returns or when the view has been destroyed.
    emit saveFinished();
}

QCoro::Task<void> MarketManagementView::deleteItem(QString id)
{
    // A card without an id asks nothing and deletes nothing.
    if (id.isEmpty())
        co_return;
    QPointer<MarketManagementView> self(this);
    QCoro::Task<bool> question
        = ui::ConfirmSheet::ask(this, QStringLiteral("Ürünü Sil"),
                                QStringLiteral(
                                    "Bu ürünü kalıcı olarak silmek istediğinizden emin misiniz?"),
                                QStringLiteral("İptal"), QStringLiteral("Sil"), ui::Theme::red());
    const bool yes = co_await question;
    // Cancelling, or the view being destroyed while the question was open, deletes nothing.
    if (!yes || !self)
        co_return;
    std::optional<QString> failure;
    try {
        QCoro::Task<void> removal = StoreItemStore::remove(id);
        co_await removal;
    } catch (const std::exception &error) {
        // The error is turned into text here and shown only if the view still exists.
        failure = services::ErrorText::of(error);
    }
    if (!self)
        co_return;
    if (failure) {
        showSnackBar(QStringLiteral("Hata oluştu: ") + *failure,
                     ui::TransientMessageBar::Kind::Error);
    } else {
        showSnackBar(QStringLiteral("Ürün başarıyla silindi!"),
                     ui::TransientMessageBar::Kind::Success);
    }
}

} // namespace veltora::staff
