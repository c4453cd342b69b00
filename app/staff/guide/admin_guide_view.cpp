/*
 * Builds a scrollable staff guide from one fixed table of module advice, filtered for the current
 * viewer. The constructor stores the role and permission map and then calls buildPage, which asks
 * visibleSections for the cards that canSee allows, builds each section with buildSection and ends
 * with buildProTip. The role and the map are the only state the filtering reads, so they must be
 * set before any page is built. viewerChanged replaces the whole page when either of them changes
 * and restores the scroll position afterwards.
 */
#include "app/staff/guide/admin_guide_view.h"

#include "app/ui/admin_header.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

// Exact, case-sensitive comparison with no trimming, so "Yonetici" or "yonetici " does not count
// as head manager.
bool isHeadManager(const QString &role)
{
    return role == QLatin1String("yonetici");
}

// The id selector matches only the widget named "guideBox", so labels inside the box do not
// inherit its border. WA_StyledBackground makes this plain QWidget paint its style-sheet
// background and border.
QWidget *roundedBox(const QColor &border, QWidget *parent)
{
    auto box = new QWidget(parent);
    box->setObjectName(QStringLiteral("guideBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#guideBox { background: %1; border: 1px solid %2;"
                                      " border-radius: 20px; }")
                           .arg(ui::Theme::css(ui::Theme::surface()), ui::Theme::css(border)));
    return box;
}

} // namespace

// The function-local static is built once, on first use, and shared by every view. Its order is
// the display order: four sections holding 3, 4, 3 and 4 cards.
const QList<AdminGuideView::Section> &AdminGuideView::sections()
{
    // Each card lists its permission key, then its title, then its advice. The key is looked up in
    // the viewer's permission map, so it must match the map's keys character for character.
    static const QList<Section> all{
        {QStringLiteral("🛰️ SİSTEM VE YÖNETİM"),
         QStringLiteral("settings_suggest"),
         ui::Theme::blue(),
         {{QStringLiteral("Admin Yönetimi"), QStringLiteral("Admin Kadrosu"),
           QStringLiteral("Diğer adminlerin yetkilerini belirleyebilir veya görev "
                          "atayabilirsiniz. Sorumluluk bilinci düşük adminlerin yetkilerini "
                          "kısıtlamak sistem güvenliği için şarttır.")},
          {QStringLiteral("Görevlerim"), QStringLiteral("Görev Takibi"),
           QStringLiteral("Atanan görevleri zamanında tamamlamak operasyonel hızı artırır. "
                          "Tamamlanan her görev yöneticiye bildirim olarak gider.")},
          {QStringLiteral("Sıralama"), QStringLiteral("Liderlik Tablosu"),
           QStringLiteral("Adayların XP yarışını izleyin. Olağan dışı XP artışı olan "
                          "kullanıcıları profil analizi üzerinden denetleyin.")}}},
        {QStringLiteral("📚 İÇERİK OPERASYONLARI"),
         QStringLiteral("library_books"),
         ui::Theme::teal(),
         {{QStringLiteral("Soru Bankası"), QStringLiteral("Soru Yönetimi"),
           QStringLiteral("Yeni testler eklerken güncel ÖSYM formatına sadık kalın. Görsel "
                          "içeren sorular adaylar tarafından daha çok tercih edilmektedir.")},
          {QStringLiteral("Ders Programı"), QStringLiteral("Müfredat Planlama"),
           QStringLiteral("Sınav türlerine göre haftalık planları düzenleyin. \"Excel Modu\" "
                          "ile binlerce satırlık veriyi saniyeler içinde "
                          "güncelleyebilirsiniz.")},
          {QStringLiteral("Güncel Bilgi Radarı"), QStringLiteral("Hap Bilgiler"),
           QStringLiteral("Her gün en az bir tane \"akılda kalıcı\" bilgi paylaşın. Şifreli "
                          "hatırlatıcılar (kodlar) ekleyerek adayların hafızasında yer "
                          "edinin.")},
          {QStringLiteral("Makale ve Blog"), QStringLiteral("Rehberlik Yazıları"),
           QStringLiteral("Adayların motivasyonunu diri tutacak uzun soluklu yazılar paylaşın. "
                          "Linkleme özelliğini kullanarak ilgili testlere yönlendirme "
                          "yapın.")}}},
        {QStringLiteral("📢 İLETİŞİM VE ETKİLEŞİM"),
         QStringLiteral("campaign"),
         ui::Theme::purple(),
         {{QStringLiteral("Duyuru Yönetimi"), QStringLiteral("Yayın Merkezi"),
           QStringLiteral("Kritik gelişmeleri \"Flash Alert\" ile tüm ekranlara kilitleyin. "
                          "Sohbet duyurularını ise günlük haberleşme için kullanın.")},
          {QStringLiteral("Anket Yönetimi"), QStringLiteral("Kamuoyu Ölçümü"),
           QStringLiteral("Adayların en çok zorlandığı dersleri veya uygulama hakkındaki "
                          "fikirlerini anketlerle ölçerek yol haritası belirleyin.")},
          {QStringLiteral("Promosyon Kodları"), QStringLiteral("Hediye Sistemi"),
           QStringLiteral("Özel etkinliklerde veya sosyal medya çekilişlerinde dağıtmak üzere "
                          "puan ve unvan içeren kodlar üretin.")}}},
        {QStringLiteral("🛡️ DENETİM VE GÜVENLİK"),
         QStringLiteral("security"),
         ui::Theme::red(),
         {{QStringLiteral("Kullanıcı Yönetimi"), QStringLiteral("Üye Denetimi"),
           QStringLiteral("E-posta veya isimle üye bulun. Profil detayından hile denetimi "
                          "yapın. Hatalı işlem yapan adaylara VP cezası veya Ban uygulayın.")},
          {QStringLiteral("Canlı Sohbet Denetimi"), QStringLiteral("Sohbet Modarasyonu"),
           QStringLiteral("Küfür filtresine takılan mesajları inceleyin. Tartışma ortamını "
                          "soğutmak için \"Yavaş Mod\"u veya \"Susturma\" özelliğini devreye "
                          "alın.")},
          {QStringLiteral("Soru Raporları"), QStringLiteral("Hata Ayıklama"),
           QStringLiteral("Adayların bildirdiği hatalı soruları inceleyin. Yanlış cevap "
                          "anahtarlarını düzelterek içerik kalitesini koruyun.")},
          {QStringLiteral("Kantin Yönetimi"), QStringLiteral("Piyasa Yönetimi"),
           QStringLiteral("Market ürünlerini ekleyin ve fiyatlandırın. Ürünlerin \"Premium\" "
                          "olup olmayacağını buradan belirleyin.")}}},
    };
    return all;
}

// The role and permissions are initialised before the body runs, because buildPage filters with
// them.
AdminGuideView::AdminGuideView(const QString &viewerRole, const QMap<QString, bool> &permissions,
                               QWidget *parent)
    : QWidget(parent)
    , m_role(viewerRole)
    , m_permissions(permissions)
{
    setObjectName(QStringLiteral("AdminGuideView"));
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    // A resizable widget makes the page follow the viewport's width, so the word-wrapped card
    // texts reflow instead of scrolling sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroll->setWidget(buildPage());
    outer->addWidget(m_scroll);
}

void AdminGuideView::viewerChanged(const QString &role, const QMap<QString, bool> &permissions)
{
    // Returning early when nothing changed avoids rebuilding the page and recreating every widget,
    // for example when the same viewer data arrives again.
    if (role == m_role && permissions == m_permissions)
        return;
    m_role = role;
    m_permissions = permissions;
    // The position is read before the old page is replaced. QScrollBar clamps the restored value
    // to the new range, so a shorter page ends at its bottom.
    const int position = m_scroll->verticalScrollBar()->value();
    // The scroll area deletes the page it showed and sizes the new one at once.
    m_scroll->setWidget(buildPage());
    m_scroll->verticalScrollBar()->setValue(position);
}

QWidget *AdminGuideView::buildPage()
{
    // The page is created without a parent; setWidget on the scroll area takes ownership of it.
    auto page = new QWidget;
    page->setObjectName(QStringLiteral("guidePage"));
    page->setStyleSheet(QStringLiteral("#guidePage { background: transparent; }"));
    auto column = new QVBoxLayout(page);
    column->setContentsMargins(32, 28, 32, 32);
    column->setSpacing(24);
    column->addWidget(new ui::AdminHeader({QStringLiteral("Yönetici Kılavuzu"), subtitle(), nullptr,
                                           QStringLiteral("help_center"), QColor()},
                                          page));
    // Sections that have no visible card never reach this loop, so their headings disappear along
    // with them.
    for (const Section &section : visibleSections())
        column->addWidget(buildSection(section));
    column->addWidget(buildProTip());
    // The trailing stretch keeps the content at the top when the page is shorter than the
    // viewport.
    column->addStretch(1);
    return page;
}

bool AdminGuideView::canSee(const QString &permissionKey) const
{
    // A key that is missing from the map counts as false. For example, role "editor" with the map
    // {"Soru Bankası": true} sees only that card, and therefore only the content section.
    return isHeadManager(m_role) || m_permissions.value(permissionKey, false);
}

QList<AdminGuideView::Section> AdminGuideView::visibleSections() const
{
    QList<Section> shown;
    // Each section is copied by value, so replacing its cards below never alters the shared static
    // table.
    for (Section section : sections()) {
        QList<Card> cards;
        for (const Card &card : section.cards) {
            if (canSee(card.permissionKey))
                cards << card;
        }
        if (cards.isEmpty())
            continue;
        section.cards = cards;
        shown << section;
    }
    return shown;
}

QString AdminGuideView::subtitle() const
{
    // Depends only on the role, unlike the cards, which also depend on the permission map.
    return isHeadManager(m_role)
               ? QStringLiteral("Sistemi en verimli şekilde yönetmeniz için hazırlanan rehber.")
               : QStringLiteral("Size atanan görevleri ve yetkilerinizi en verimli şekilde "
                                "kullanmanız için hazırlanan rehber.");
}

QString AdminGuideView::tipText() const
{
    return isHeadManager(m_role)
               ? QStringLiteral("Sohbet odasındaki gerginlikleri cezalandırmak yerine önce '24 "
                                "Saat Sustur' özelliğini kullanın. Kullanıcılar genelde bu "
                                "sürede sakinleşir.")
               : QStringLiteral("Size atanan görevleri düzenli olarak kontrol edin ve "
                                "tamamlayın. Bu, sistemin sorunsuz çalışması için kritik öneme "
                                "sahiptir.");
}

// The box has no parent yet; it becomes the page's child when buildPage adds it to the column.
QWidget *AdminGuideView::buildSection(const Section &section)
{
    auto box = new QWidget;
    box->setObjectName(QStringLiteral("guideSection"));
    auto column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto icon = new QLabel(ui::MaterialIcon::glyph(section.icon), box);
    icon->setFont(ui::MaterialIcon::font(22));
    // The icon's colour is set through the palette rather than a style sheet, so the glyph font
    // set just above stays in effect.
    QPalette palette = icon->palette();
    palette.setColor(QPalette::WindowText, section.accent);
    icon->setPalette(palette);
    heading->addWidget(icon);
    auto title = ui::QuestionFormStyle::label(section.heading, section.accent, 14, QFont::ExtraBold,
                                              box);
    title->setObjectName(QStringLiteral("sectionHeading"));
    heading->addWidget(title, 1);
    column->addLayout(heading);

    for (const Card &card : section.cards) {
        // Each card's border is the section accent at 18% opacity. The fill is the theme surface
        // colour from roundedBox.
        auto cardBox = roundedBox(ui::Theme::withOpacity(section.accent, 0.18), box);
        auto row = new QHBoxLayout(cardBox);
        row->setContentsMargins(18, 16, 18, 16);
        row->setSpacing(14);
        auto dot = new QWidget(cardBox);
        // An 8×8 widget with a 4px radius draws as a circle. Aligning it to the top keeps it
        // beside the first line when the text wraps.
        dot->setFixedSize(8, 8);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                               .arg(ui::Theme::css(section.accent)));
        row->addWidget(dot, 0, Qt::AlignTop);
        auto texts = new QVBoxLayout;
        texts->setSpacing(6);
        auto cardTitle = ui::QuestionFormStyle::label(ui::TurkishText::toUpper(card.title),
                                                      ui::Theme::text(), 13, QFont::ExtraBold,
                                                      cardBox);
        cardTitle->setObjectName(QStringLiteral("cardTitle"));
        texts->addWidget(cardTitle);
        auto text = ui::QuestionFormStyle::label(card.text, ui::Theme::textSecondary(), 13,
                                                 QFont::Normal, cardBox);
        // Wrapping lets long advice fit the card's width, which follows the viewport through the
        // resizable scroll area.
        text->setWordWrap(true);
        texts->addWidget(text);
        row->addLayout(texts, 1);
        column->addWidget(cardBox);
    }
    return box;
}

QWidget *AdminGuideView::buildProTip()
{
    // The border is amber at 35% opacity. The box has no parent until buildPage adds it to the
    // column.
    auto box = roundedBox(ui::Theme::withOpacity(ui::Theme::amber(), 0.35), nullptr);
    box->setObjectName(QStringLiteral("guideBox"));
    auto row = new QHBoxLayout(box);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(14);
    auto emoji = ui::QuestionFormStyle::label(QStringLiteral("💡"), ui::Theme::text(), 24,
                                              QFont::Normal, box);
    row->addWidget(emoji, 0, Qt::AlignTop);
    auto texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(ui::QuestionFormStyle::label(QStringLiteral("REİS TÜYOSU"), ui::Theme::amber(),
                                                  12, QFont::ExtraBold, box));
    // The tip text depends only on the role, like the subtitle.
    auto tip = ui::QuestionFormStyle::label(tipText(), ui::Theme::textSecondary(), 13,
                                            QFont::Normal, box);
    tip->setObjectName(QStringLiteral("tipText"));
    tip->setWordWrap(true);
    texts->addWidget(tip);
    row->addLayout(texts, 1);
    return box;
}

} // namespace veltora::staff
