/*
 * Shows the panel's release notes in a modal sheet and decides when to open it unasked.
 * checkAndShowOnce compares a stored preference with the running panel version and opens the sheet
 * only when they differ, storing the new version first. The sheet stacks a header, a scroll area
 * holding one card per version block, and a footer. Each card lists its changes as rows with a
 * coloured badge whose text, icon and colour come from lookOf. The content is the fixed list from
 * versionBlocks, and the block marked current is drawn highlighted.
 */
#include "app/dashboard/guncelleme_dialog.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include "platform/preferences/preferences.h"
#include "platform/settings/app_identity.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace veltora::dashboard {

namespace {

// Plain-text label with a transparent background and its colour set by style sheet; every text in
// the sheet is made this way.
QLabel *label(const QString &text, const QFont &font, const QColor &color)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(ui::Theme::css(color)));
    return l;
}

// An icon drawn as one glyph of the icon font at the given size, coloured by style sheet.
QLabel *icon(const QString &name, const QColor &color, int size)
{
    auto *l = new QLabel(ui::MaterialIcon::glyph(name));
    l->setFont(ui::MaterialIcon::font(size));
    l->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(ui::Theme::css(color)));
    return l;
}

// The look of one change type's badge: its label text, icon name and colour.
struct TypeLook
{
    QString text;
    QString icon;
    QColor color;
};

// Every enumerator has a case; a value outside them falls through to an empty look, with no text
// or icon and an invalid colour.
TypeLook lookOf(GuncellemeDialog::ChangeType type)
{
    using T = GuncellemeDialog::ChangeType;
    switch (type) {
    case T::Yenilik:
        return {QStringLiteral("YENİ"), QStringLiteral("add_circle_outline"), ui::Theme::green()};
    case T::Guvenlik:
        return {QStringLiteral("GÜVENLİK"), QStringLiteral("shield"), ui::Theme::indigo()};
    case T::Hiz:
        return {QStringLiteral("PERFORMANS"), QStringLiteral("bolt"), ui::Theme::amber()};
    case T::Iyilestirme:
        return {QStringLiteral("İYİLEŞTİRME"), QStringLiteral("auto_fix_high"), ui::Theme::sky()};
    case T::Duzeltme:
        return {QStringLiteral("DÜZELTME"), QStringLiteral("check_circle_outline"),
                ui::Theme::pink()};
    }
    return {};
}

} // namespace

// Opens the notes at most once per panel version: the version last shown is stored under
// kPreferenceKey, and while it matches the running one, later calls return early.
void GuncellemeDialog::checkAndShowOnce(QWidget *dashboard)
{
    // Guarded pointer: if the dashboard is destroyed meanwhile it reads as null, and nothing is
    // shown.
    const QPointer<QWidget> shown(dashboard);
    const QString current = QString::fromLatin1(settings::kPanelVersion);
    try {
        // Returns when the stored value already equals the running version, or when the dashboard
        // is already gone.
        if (preferences::Preferences::getString(kPreferenceKey) == current || !shown)
            return;
        // Stored before the dialog opens: the notes count as seen even if the panel is
        // closed while they are shown.
        preferences::Preferences::setString(kPreferenceKey, current);
    } catch (const preferences::PreferencesException &e) {
        qWarning().noquote() << "Sürüm kontrol hatası:" << e.message();
        return;
    }
    // Checked again after storing: if the dashboard went away in between, the version stays
    // recorded and no sheet opens.
    if (shown)
        show(shown);
}

// Builds a sheet over the given widget, opens it and returns it to the caller; each call makes a
// new sheet.
GuncellemeDialog *GuncellemeDialog::show(QWidget *context)
{
    auto *dialog = new GuncellemeDialog(context);
    dialog->open();
    return dialog;
}

// The badge text lookOf gives a type, empty for a value outside the enum.
QString GuncellemeDialog::badgeText(ChangeType type)
{
    return lookOf(type).text;
}

// The body holds header, scroll area and footer in that order; only the scroll area has stretch 1,
// so it alone gains or gives up height while header and footer keep theirs.
GuncellemeDialog::GuncellemeDialog(QWidget *context)
    : ui::ModalSheet(context, ui::Theme::navy())
{
    setObjectName(QStringLiteral("GuncellemeDialog"));
    setSurfaceWidth(720);
    setMaximumSurfaceHeight(760);
    body()->addWidget(buildHeader());

    auto *cards = new QWidget;
    auto *column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(16);
    // One card per block, in list order, so the order in versionBlocks is the order on screen.
    for (const VersionBlock &block : versionBlocks())
        column->addWidget(buildVersionCard(block));
    auto *scroll = new QScrollArea;
    scroll->setWidget(cards);
    // Resizable, so the cards widget follows the viewport's width; with the horizontal bar off,
    // wrapped labels break their lines instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector reaches the cards widget inside the scroll area's viewport, so neither
    // paints a background over the sheet.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                         " { background: transparent; }"));
    // Keeps at least 200 pixels of notes visible however small the sheet gets.
    scroll->setMinimumHeight(200);
    body()->addWidget(scroll, 1);
    body()->addWidget(buildFooter());
    // The surface takes the largest height it may; on a small window the notes scroll
    // and the footer stays in view.
    setFillsHeight(true);
}

// Icon, product name with a tag, a wrapped subtitle and a close button; close calls dismiss, as
// the footer's button does.
QWidget *GuncellemeDialog::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(icon(QStringLiteral("auto_awesome"), ui::Theme::purple(), 28));
    auto *texts = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(label(QStringLiteral("Veltora"), ui::Theme::headingFont(22, QFont::Black),
                             ui::Theme::text()));
    auto *tag = label(QStringLiteral("Sürüm Notları"), ui::Theme::bodyFont(10, QFont::Bold),
                      ui::Theme::indigo());
    // Replaces the indigo colour label() set: the tag shows lavender text on translucent indigo.
    tag->setStyleSheet(QStringLiteral("color: %1; background: %2;"
                                      " border-radius: 6px; padding: 2px 8px;")
                           .arg(ui::Theme::css(ui::Theme::lavender()),
                                ui::Theme::css(ui::Theme::withAlpha(ui::Theme::indigo(), 40))));
    nameRow->addWidget(tag);
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    auto *line = label(QStringLiteral("Yönetici panelindeki son yenilikler, iyileştirmeler ve "
                                      "hata onarımları"),
                       ui::Theme::bodyFont(12), ui::Theme::textTertiary());
    line->setWordWrap(true);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("changelogClose"));
    close->setIcon(ui::MaterialIcon::icon(QStringLiteral("close"), ui::Theme::textSecondary(), 20));
    close->setToolTip(QStringLiteral("Kapat"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &ui::ModalSheet::dismiss);
    row->addWidget(close, 0, Qt::AlignTop);
    return header;
}

// A rounded frame for one block: the current block gets an accent tint and a strong accent border,
// the others a faint fill with a hairline, and their texts dimmer colours.
QWidget *GuncellemeDialog::buildVersionCard(const VersionBlock &block)
{
    const QColor accent = ui::Theme::indigo();
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("versionCard"));
    // Selected by object name, so the border applies to the card and not to the labels inside it.
    card->setStyleSheet(
        QStringLiteral("#versionCard { background: %1; border: 1px solid %2;"
                       " border-radius: 18px; }")
            .arg(ui::Theme::css(block.current ? ui::Theme::withOpacity(accent, 0.08)
                                              : ui::Theme::withOpacity(ui::Theme::text(), 0.02)),
                 ui::Theme::css(block.current ? ui::Theme::withOpacity(accent, 0.55)
                                              : ui::Theme::hairline())));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->addWidget(label(block.version, ui::Theme::headingFont(18, QFont::Black),
                         block.current ? ui::Theme::text() : ui::Theme::textSecondary()));
    // Only the current block gets this tag; %1 is the accent background and %2 the text colour.
    if (block.current) {
        auto *tag = label(QStringLiteral("GÜNCEL SÜRÜM"), ui::Theme::bodyFont(9, QFont::Black),
                          ui::Theme::text());
        tag->setObjectName(QStringLiteral("currentVersionTag"));
        tag->setStyleSheet(QStringLiteral("color: %2; background: %1; border-radius: 6px;"
                                          " padding: 2px 8px;")
                               .arg(accent.name(), ui::Theme::css(ui::Theme::text())));
        top->addWidget(tag);
    }
    top->addStretch(1);
    top->addWidget(icon(QStringLiteral("calendar_today"), ui::Theme::textTertiary(), 14));
    top->addWidget(
        label(block.date, ui::Theme::bodyFont(11, QFont::DemiBold), ui::Theme::textTertiary()));
    column->addLayout(top);
    auto *headline = label(block.headline, ui::Theme::bodyFont(14, QFont::Bold),
                           block.current ? ui::Theme::periwinkle() : ui::Theme::textSecondary());
    headline->setWordWrap(true);
    column->addWidget(headline);
    // A one-pixel line between the headline and the change rows.
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(ui::Theme::css(ui::Theme::hairline())));
    column->addWidget(divider);
    // Rows follow the block's item order; current is passed on so row texts dim along with the
    // card.
    for (const ChangeItem &item : block.items)
        column->addWidget(buildItemRow(item, block.current));
    return card;
}

// Badge on the left, title and description wrapping to its right; the text column takes all spare
// width.
QWidget *GuncellemeDialog::buildItemRow(const ChangeItem &item, bool current)
{
    auto *rowWidget = new QWidget;
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    // Top-aligned so a description of several lines does not push the badge to the row's middle.
    row->addWidget(buildBadge(item.type), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *title = label(item.title, ui::Theme::bodyFont(13, QFont::Bold),
                        current ? ui::Theme::text() : ui::Theme::textSecondary());
    title->setWordWrap(true);
    auto *description = label(item.description, ui::Theme::bodyFont(12),
                              current ? ui::Theme::textSecondary() : ui::Theme::textTertiary());
    description->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(description);
    row->addLayout(texts, 1);
    return rowWidget;
}

// Fixed at 118 wide so every badge has the same width and the titles beside them line up across
// rows and cards.
QWidget *GuncellemeDialog::buildBadge(ChangeType type)
{
    const TypeLook look = lookOf(type);
    auto *badge = new QWidget;
    badge->setObjectName(QStringLiteral("changeBadge"));
    // A plain QWidget paints the background and border of its style sheet only with this
    // attribute.
    badge->setAttribute(Qt::WA_StyledBackground);
    badge->setFixedWidth(118);
    // Fill and border are the type's colour at 12% and 40% opacity.
    badge->setStyleSheet(QStringLiteral("#changeBadge { background: %1; border: 1px solid %2;"
                                        " border-radius: 8px; }")
                             .arg(ui::Theme::css(ui::Theme::withOpacity(look.color, 0.12)),
                                  ui::Theme::css(ui::Theme::withOpacity(look.color, 0.4))));
    auto *row = new QHBoxLayout(badge);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    row->addWidget(icon(look.icon, look.color, 13));
    // The text takes stretch 1, so it sits after the icon and spare width goes after it.
    row->addWidget(label(look.text, ui::Theme::bodyFont(9, QFont::Black, 0.5), look.color), 1);
    return badge;
}

QWidget *GuncellemeDialog::buildFooter()
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 6, 0, 0);
    row->addWidget(icon(QStringLiteral("check_circle"), ui::Theme::green(), 18));
    // The version here is the running panel version from the settings, not a value taken from the
    // blocks.
    row->addWidget(label(QStringLiteral("Mevcut Sürüm: ")
                             + QString::fromLatin1(settings::kPanelVersion)
                             + QStringLiteral(" • Windows x64"),
                         ui::Theme::bodyFont(12, QFont::DemiBold), ui::Theme::textSecondary()));
    row->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("Harika, Anladım"));
    ok->setObjectName(QStringLiteral("changelogOk"));
    ok->setCursor(Qt::PointingHandCursor);
    ok->setStyleSheet(QStringLiteral("QPushButton { color: %2; background: %1; border: none;"
                                     " border-radius: 12px; padding: 10px 22px;"
                                     " font-weight: bold; }")
                          .arg(ui::Theme::indigo().name(), ui::Theme::css(ui::Theme::text())));
    // Dismisses the sheet like the header's close button.
    connect(ok, &QPushButton::clicked, this, &ui::ModalSheet::dismiss);
    row->addWidget(ok);
    return footer;
}

// Fixed content, built again on each call: each block holds a version, a date text, a headline, a
// current flag and its changes as type, title and description. Only the first block has current
// set, so only its card is highlighted and tagged, and it heads the list.
QList<GuncellemeDialog::VersionBlock> GuncellemeDialog::versionBlocks()
{
    using T = ChangeType;
    return {
        {QStringLiteral("v1.0.5"),
         QStringLiteral("30 Ekim 2026"),
         QStringLiteral("Test İnceleme & Onay, Salla-Bildir Merkezi, Yüklü Test Yönetimi & "
                        "Veritabanı Temizliği"),
         true,
         {
             {T::Yenilik, QStringLiteral("Test ve Soruları Önceden İnceleme Modalı"),
              QStringLiteral("Yöneticiler artık adminlerin gönderdiği testleri körü körüne "
                             "onaylamak zorunda değil! \"Testi ve Soruları İncele\" butonuyla "
                             "tüm soruları, A-E şıklarını (doğru cevap yeşil vurgulu), "
                             "çözümleri ve görselleri tek tek görüp inceleyebilir, doğrudan "
                             "modal içinden onayla veya revize iste kararı verebilir.")},
             {T::Yenilik, QStringLiteral("Salla-Bildir & Hatalı Soru Raporlama Merkezi"),
              QStringLiteral("Öğrencilerin mobilde telefonu sallayarak ilettiği hatalı soru "
                             "bildirimleri özel mor rozetler ve filtrelerle listelenir. "
                             "\"Soruyu Kontrol Et & Düzenle\" butonuyla testi doğrudan açıp "
                             "soruyu test içinde düzelterek raporu anında çözüldü "
                             "yapabilirsiniz.")},
             {T::Yenilik, QStringLiteral("Yüklü Testleri Düzenleme ve Silme"),
              QStringLiteral("Yayında veya onay bekleyen tüm testlerin başlığı, sınav türü, "
                             "dersi, zorluğu ve tüm soruları panel üzerinden kolayca baştan "
                             "sona düzenlenebilir veya silinebilir.")},
             {T::Iyilestirme, QStringLiteral("Sadece YKS & KPSS Odaklı Ders Filtresi"),
              QStringLiteral("Sistemden DGS, ALES, LGS ve YKS Dil kaldırıldı. KPSS "
                             "seçildiğinde yalnızca KPSS dersleri, YKS seçildiğinde yalnızca "
                             "YKS dersleri dinamik olarak listelenir.")},
             {T::Duzeltme, QStringLiteral("Excel (.xlsx) Ayrıştırma Hatası Çözüldü"),
              QStringLiteral("Bazı Excel dosyalarının yüklenmesinde oluşan \"Null check "
                             "operator used on a null value\" hatası otomatik XML dosya "
                             "temizleme filtresi ile tamamen çözüldü.")},
             {T::Guvenlik, QStringLiteral("Veritabanı Sıfırlama (Tüm Testleri Temizle)"),
              QStringLiteral("Yöneticiler için veritabanındaki tüm eski veya test amaçlı "
                             "soruları tek tıkla ve çift onay korumasıyla temizleme butonu "
                             "eklendi.")},
         }},
        {QStringLiteral("v1.0.4"),
         QStringLiteral("30 Ekim 2026"),
         QStringLiteral("Giriş İyileştirmeleri, Güvenlik & Sürüm Notları Merkezi"),
         false,
         {
             {T::Yenilik, QStringLiteral("Sürüm Notları & Yenilikler Ekranı"),
              QStringLiteral("Artık her güncellemede eklenen yeni özellikler ve hata "
                             "düzeltmeleri tek seferlik otomatik pencere ve üst paneldeki "
                             "rozet butonuyla görüntülenebilir.")},
             {T::Guvenlik, QStringLiteral("Hızlı Giriş-Çıkış Döngüsü Onarımı (State Fix)"),
              QStringLiteral("Panelden çıkış yapıp tekrar giriş yapılmak istendiğinde "
                             "butonun çarkta (_isLoading) takılması ve arayüzün sıfırlanması "
                             "sorunu giderildi.")},
             {T::Iyilestirme, QStringLiteral("İlk Giriş Şifre Belirleme Ekranı Sadeleştirildi"),
              QStringLiteral("Karmaşık 3 kutulu yapı kaldırıldı; yeni yöneticiden yalnızca "
                             "yeni şifresi ve tekrarı istenir. İptal/Çıkış butonu ve şifreyi "
                             "gör ikonları eklendi.")},
             {T::Duzeltme, QStringLiteral("requires-recent-login Zaman Aşımı Engellendi"),
              QStringLiteral("İlk girişte şifre ekranında 5 dakikadan uzun beklendiğinde "
                             "Firebase'in oturum süresi hatası vermesi, arka planda çalışan "
                             "sessiz yeniden yetkilendirme ile tamamen çözüldü.")},
             {T::Guvenlik, QStringLiteral("Otomatik 6 Haneli Kurtarma PIN'i"),
              QStringLiteral("E-postaya ulaşılamayan acil durumlar için sistem yeni "
                             "yöneticilere otomatik benzersiz Güvenlik PIN'i tanımlar.")},
         }},
        {QStringLiteral("v1.0.3"),
         QStringLiteral("29 Ekim 2026"),
         QStringLiteral("Ultra Hızlı Doğrudan E-Posta, 2FA Güvenliği & Kritik Görev Yönetimi"),
         false,
         {
             {T::Hiz, QStringLiteral("Doğrudan E-Posta Motoru (Direct SMTP)"),
              QStringLiteral("Bulut beklemesi ve uyuma gecikmeleri olmadan, doğrudan Gmail "
                             "altyapısıyla 1 saniyenin altında (<1s) anında 2FA ve davet kodu "
                             "iletimi sağlandı.")},
             {T::Guvenlik, QStringLiteral("Zorunlu Masaüstü 2FA Güvenliği"),
              QStringLiteral("Yönetici paneline masaüstünden girişlerde tek kullanımlık 6 "
                             "haneli güvenlik kodu doğrulaması zorunlu kılındı.")},
             {T::Yenilik, QStringLiteral("Kritik Görevler İnteraktif Onay & Çözüm"),
              QStringLiteral("Özet ekranındaki şikayet, rapor ve sınav talepleri için detay "
                             "modalı ve tek tıkla \"Çözüldü\" işaretleme sistemi devreye "
                             "alındı.")},
             {T::Yenilik, QStringLiteral("Ortak Dersler Çoklu Sınav Türü Seçici"),
              QStringLiteral("Hem manuel hem Excel soru yüklemelerinde ortak konuları tek "
                             "tıkla tüm KPSS veya YKS alanlarına bağlama yeteneği eklendi.")},
             {T::Duzeltme, QStringLiteral("Windows Başlık Çubuğu UTF-8 Onarımı"),
              QStringLiteral("Windows pencere başlığında oluşan \"Veltora\" Türkçe karakter "
                             "bozulması giderildi.")},
         }},
        {QStringLiteral("v1.0.2"),
         QStringLiteral("28 Ekim 2026"),
         QStringLiteral("Kullanıcı Yönetimi, Rol Yetkilendirme & Deneme Mimarisi"),
         false,
         {
             {T::Yenilik, QStringLiteral("Kullanıcı Rolü ve Yetki Yönetimi"),
              QStringLiteral("Yönetici ve Admin rolleri arasında modül erişim kısıtlamaları "
                             "ve güvenli oturum yönetimi sağlandı.")},
             {T::Iyilestirme, QStringLiteral("Spark Kota Dostu Deneme Modeli"),
              QStringLiteral("Deneme sınavlarının tek Firestore dökümanı halinde saklanması "
                             "ile okuma/yazma kotaları korundu.")},
         }},
    };
}

} // namespace veltora::dashboard
