// Shows every page building block on one page.
//   blocks_gallery                     opens the page in a window
//   blocks_gallery --screenshot FILE   writes a picture of the page to FILE and exits

#include "admin_color_picker.h"
#include "admin_copy_button.h"
#include "admin_dropdown.h"
#include "admin_empty_state.h"
#include "admin_header.h"
#include "admin_panel.h"
#include "admin_primary_button.h"
#include "admin_stat_card.h"
#include "admin_tab_bar.h"
#include "admin_text_field.h"
#include "theme.h"
#include "transient_message_bar.h"
#include "web_font_loader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace veltora;

namespace {

QWidget *buildPage()
{
    auto page = new QWidget;
    page->setWindowTitle(QStringLiteral("Veltora - building blocks"));
    page->setAutoFillBackground(true);
    auto column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);

    column->addWidget(new AdminHeader(
        {.title = QStringLiteral("Soru Bankası"),
         .subtitle = QStringLiteral("Testleri yazın, onaya gönderin ve yayınlanan testleri "
                                    "yönetin."),
         .trailing = new AdminCopyButton({.copyText = QStringLiteral("TEST-2024-118"),
                                          .message = QStringLiteral("Test kodu kopyalandı.")})}));

    auto stats = new QHBoxLayout;
    stats->setSpacing(16);
    stats->addWidget(new AdminStatCard({.label = QStringLiteral("TOPLAM TEST"),
                                        .value = QStringLiteral("248"),
                                        .icon = QStringLiteral("quiz"),
                                        .color = Theme::cyan()}));
    stats->addWidget(new AdminStatCard({.label = QStringLiteral("ONAY BEKLEYEN"),
                                        .value = QStringLiteral("12"),
                                        .icon = QStringLiteral("pending_actions"),
                                        .color = Theme::amber()}));
    stats->addWidget(new AdminStatCard({.label = QStringLiteral("YAYINDA"),
                                        .value = QStringLiteral("231"),
                                        .icon = QStringLiteral("check_circle"),
                                        .color = Theme::green()}));
    column->addLayout(stats);

    auto tabs = new AdminTabBar({.tabs = {QStringLiteral("TEST YAZ"), QStringLiteral("TESTLER"),
                                          QStringLiteral("ONAY BEKLEYENLER")},
                                 .selectedIndex = 0});
    column->addWidget(tabs);

    auto panels = new QHBoxLayout;
    panels->setSpacing(24);

    auto form = new QWidget;
    auto formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(16);
    formColumn->addWidget(new AdminTextField({.label = QStringLiteral("Test başlığı"),
                                              .hint = QStringLiteral("Örn. Tarih Deneme 1"),
                                              .icon = QStringLiteral("title")}));
    formColumn->addWidget(new AdminTextField({.label = QStringLiteral("Açıklama"),
                                              .hint = QStringLiteral("Kısa bir açıklama"),
                                              .maxLines = 3}));
    formColumn->addWidget(
        new AdminDropdown({.label = QStringLiteral("Sınav türü"),
                           .value = QStringLiteral("kpss_lisans"),
                           .items = {{QStringLiteral("kpss_lisans"), QStringLiteral("KPSS Lisans")},
                                     {QStringLiteral("yks_tyt"), QStringLiteral("YKS TYT")}},
                           .onChanged = [](const QString &) {
                           }}));
    formColumn->addWidget(
        new AdminColorPicker({.selectedKey = QStringLiteral("blue"),
                              .colors = {{QStringLiteral("blue"), Theme::blue()},
                                         {QStringLiteral("cyan"), Theme::cyan()},
                                         {QStringLiteral("green"), Theme::green()},
                                         {QStringLiteral("amber"), Theme::amber()},
                                         {QStringLiteral("red"), Theme::red()},
                                         {QStringLiteral("violet"), Theme::violet()}}}));
    formColumn->addWidget(new AdminPrimaryButton(
        {.label = QStringLiteral("ONAYA GÖNDER"), .icon = QStringLiteral("send"), .onPressed = [] {
         }}));
    formColumn->addWidget(new AdminPrimaryButton({.label = QStringLiteral("KAYDEDİLİYOR"),
                                                  .icon = QStringLiteral("save"),
                                                  .onPressed = [] {},
                                                  .color = Theme::green(),
                                                  .isLoading = true}));
    formColumn->addStretch(1);
    panels->addWidget(new AdminPanel({.title = QStringLiteral("Yeni Test"), .child = form}), 3);

    auto empty = new AdminEmptyState(
        {.icon = QStringLiteral("inbox"),
         .title = QStringLiteral("Henüz Rapor Yok"),
         .subtitle = QStringLiteral("Öğrencilerin bildirdiği hatalı sorular burada "
                                    "listelenir.")});
    panels->addWidget(new AdminPanel({.title = QStringLiteral("Hata Bildirimleri"),
                                      .action = new AdminCopyButton(
                                          {.copyText = QStringLiteral("-"),
                                           .message = QStringLiteral("Kopyalandı.")}),
                                      .child = empty,
                                      .insets = QMargins(20, 16, 20, 16)}),
                      2);
    column->addLayout(panels, 1);
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("blocks_gallery"));
    Theme::apply(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Write a picture of the page and exit."),
                                  QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.process(app);

    WebFontLoader fonts;
    fonts.start();

    QWidget *page = buildPage();
    page->resize(1200, 1160);
    page->show();
    TransientMessageBar::show(page, QStringLiteral("Test başarıyla kaydedildi! ✅"),
                              TransientMessageBar::Kind::Success, 60000);

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(500, page, [page, file] {
            const bool saved = page->grab().save(file);
            std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write",
                         qPrintable(file));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    const int status = app.exec();
    delete page;
    return status;
}
