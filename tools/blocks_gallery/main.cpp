// Shows every page building block on one page.
//   blocks_gallery                     opens the page in a window
//   blocks_gallery --screenshot FILE   writes a picture of the page to FILE and exits

#include "app/ui/admin_color_picker.h"
#include "app/ui/admin_copy_button.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_empty_state.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_panel.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/admin_tab_bar.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/web_font_loader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace veltora;

namespace {

// Builds a page holding each building block. From top to bottom: a header with a copy button, a
// row of three stat cards, a tab bar, and two panels side by side (a form on the left, an empty
// state on the right). The returned widget has no parent, so the caller owns it; the layouts
// parent every child to it.
QWidget *buildPage()
{
    auto page = new QWidget;
    page->setWindowTitle(QStringLiteral("Veltora - building blocks"));
    // Auto-fill paints the background from the palette, so the page is not transparent when
    // grabbed.
    page->setAutoFillBackground(true);
    auto column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);

    // The copy button goes into the header's trailing slot and is not added to the column itself.
    column->addWidget(new ui::AdminHeader(
        {.title = QStringLiteral("Soru Bankası"),
         .subtitle = QStringLiteral("Testleri yazın, onaya gönderin ve yayınlanan testleri "
                                    "yönetin."),
         .trailing = new ui::AdminCopyButton(
             {.copyText = QStringLiteral("TEST-2024-118"),
              .message = QStringLiteral("Test kodu kopyalandı.")})}));

    // The three stat cards share one row with 16 pixels between them, each tinted with its own
    // theme color.
    auto stats = new QHBoxLayout;
    stats->setSpacing(16);
    stats->addWidget(new ui::AdminStatCard({.label = QStringLiteral("TOPLAM TEST"),
                                            .value = QStringLiteral("248"),
                                            .icon = QStringLiteral("quiz"),
                                            .color = ui::Theme::cyan()}));
    stats->addWidget(new ui::AdminStatCard({.label = QStringLiteral("ONAY BEKLEYEN"),
                                            .value = QStringLiteral("12"),
                                            .icon = QStringLiteral("pending_actions"),
                                            .color = ui::Theme::amber()}));
    stats->addWidget(new ui::AdminStatCard({.label = QStringLiteral("YAYINDA"),
                                            .value = QStringLiteral("231"),
                                            .icon = QStringLiteral("check_circle"),
                                            .color = ui::Theme::green()}));
    column->addLayout(stats);

    // selectedIndex 0 marks the first tab. Nothing listens to the bar, so switching tabs changes
    // no other content.
    auto tabs = new ui::AdminTabBar({.tabs = {QStringLiteral("TEST YAZ"), QStringLiteral("TESTLER"),
                                              QStringLiteral("ONAY BEKLEYENLER")},
                                     .selectedIndex = 0});
    column->addWidget(tabs);

    auto panels = new QHBoxLayout;
    panels->setSpacing(24);

    // The form widget has zero margins, so the panel's own insets set the space around the fields.
    auto form = new QWidget;
    auto formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(16);
    formColumn->addWidget(new ui::AdminTextField({.label = QStringLiteral("Test başlığı"),
                                                  .hint = QStringLiteral("Örn. Tarih Deneme 1"),
                                                  .icon = QStringLiteral("title")}));
    // maxLines 3 shows the multi-line text field next to the single-line one above it.
    formColumn->addWidget(new ui::AdminTextField({.label = QStringLiteral("Açıklama"),
                                                  .hint = QStringLiteral("Kısa bir açıklama"),
                                                  .maxLines = 3}));
    // The empty onChanged handler lets the dropdown be used without changing anything else.
    formColumn->addWidget(new ui::AdminDropdown(
        {.label = QStringLiteral("Sınav türü"),
         .value = QStringLiteral("kpss_lisans"),
         .items = {{QStringLiteral("kpss_lisans"), QStringLiteral("KPSS Lisans")},
                   {QStringLiteral("yks_tyt"), QStringLiteral("YKS TYT")}},
         .onChanged = [](const QString &) {
         }}));
    // selectedKey names one of the six keys listed in colors.
    formColumn->addWidget(
        new ui::AdminColorPicker({.selectedKey = QStringLiteral("blue"),
                                  .colors = {{QStringLiteral("blue"), ui::Theme::blue()},
                                             {QStringLiteral("cyan"), ui::Theme::cyan()},
                                             {QStringLiteral("green"), ui::Theme::green()},
                                             {QStringLiteral("amber"), ui::Theme::amber()},
                                             {QStringLiteral("red"), ui::Theme::red()},
                                             {QStringLiteral("violet"), ui::Theme::violet()}}}));
    formColumn->addWidget(new ui::AdminPrimaryButton(
        {.label = QStringLiteral("ONAYA GÖNDER"), .icon = QStringLiteral("send"), .onPressed = [] {
         }}));
    // The second button shows the loading state in green, next to the plain state above it.
    formColumn->addWidget(new ui::AdminPrimaryButton({.label = QStringLiteral("KAYDEDİLİYOR"),
                                                      .icon = QStringLiteral("save"),
                                                      .onPressed = [] {},
                                                      .color = ui::Theme::green(),
                                                      .isLoading = true}));
    // The stretch keeps the fields at the top when the panel is taller than its content.
    formColumn->addStretch(1);
    // Stretch factors 3 and 2 split spare width between the two panels. For example, 500 spare
    // pixels become 300 for the form and 200 for the reports.
    panels->addWidget(new ui::AdminPanel({.title = QStringLiteral("Yeni Test"), .child = form}), 3);

    auto empty = new ui::AdminEmptyState(
        {.icon = QStringLiteral("inbox"),
         .title = QStringLiteral("Henüz Rapor Yok"),
         .subtitle = QStringLiteral("Öğrencilerin bildirdiği hatalı sorular burada "
                                    "listelenir.")});
    // The right panel also fills its action slot and overrides the insets to 20 pixels left and
    // right, 16 top and bottom.
    panels->addWidget(new ui::AdminPanel({.title = QStringLiteral("Hata Bildirimleri"),
                                          .action = new ui::AdminCopyButton(
                                              {.copyText = QStringLiteral("-"),
                                               .message = QStringLiteral("Kopyalandı.")}),
                                          .child = empty,
                                          .insets = QMargins(20, 16, 20, 16)}),
                      2);
    // Stretch factor 1 gives the panel row all the spare height of the column.
    column->addLayout(panels, 1);
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("blocks_gallery"));
    // The theme is applied before the page is built and shown.
    ui::Theme::apply(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Write a picture of the page and exit."),
                                  QStringLiteral("file"));
    parser.addOption(screenshot);
    // process() prints help or an option error and ends the program by itself when needed.
    parser.process(app);

    // The loader lives on main's stack for the whole event loop, and starting it before the page
    // shows gives fonts time to arrive before any grab.
    ui::WebFontLoader fonts;
    fonts.start();

    QWidget *page = buildPage();
    // A fixed size makes every picture from this tool the same size.
    page->resize(1200, 1160);
    page->show();
    // The 60000 ms duration keeps the message bar on screen well past the 500 ms grab, so it
    // appears in the picture.
    ui::TransientMessageBar::show(page, QStringLiteral("Test başarıyla kaydedildi! ✅"),
                                  ui::TransientMessageBar::Kind::Success, 60000);

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // The page is the context object, so the callback does not run if the page is gone. The
        // 500 ms delay lets layout and fonts settle first.
        QTimer::singleShot(500, page, [page, file] {
            const bool saved = page->grab().save(file);
            // Success prints "wrote" to stdout and failure goes to stderr. The exit value then
            // becomes the result of app.exec.
            std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write",
                         qPrintable(file));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    const int status = app.exec();
    // The page has no parent, so main deletes it after the event loop ends.
    delete page;
    return status;
}
