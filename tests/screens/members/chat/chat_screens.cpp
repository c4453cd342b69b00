/*
 * Registers one screenshot entry for the live chat moderation module. seedChat writes four public
 * chat messages and turns slow mode on. The prepare step selects the module and waits until the
 * chat view lists all four messages and shows its slow-mode state.
 */
#include "tests/screens/screen_table.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/members/chat/chat_management_view.h"
#include "app/ui/live_list_model.h"

namespace veltora::test {

namespace {

using members::ChatManagementView;

const QString kChatModule = QStringLiteral("Canlı Sohbet Denetimi");

/// Member messages, a long one, one without a name, and a staff message.
void seedChat(ScreenContext &context)
{
    const struct
    {
        const char *name;
        const char *role;
        const char *text;
    } messages[] = {
        {"Ayşe Yıldırım", "user", "Günaydın, bugünkü deneme kaçta başlıyor?"},
        {nullptr, nullptr, "İsimsiz bir mesaj"},
        {"Mehmet Çağlar Öztürk", "user",
         "Paragraf sorularında çok zorlanıyorum; özellikle ana düşünce ve yardımcı düşünce "
         "ayrımında hangi yöntemi önerirsiniz? Geçen haftaki canlı derste anlatılanları da "
         "tekrar izledim ama yine de emin olamadım."},
        {"YÖNETİCİ", "admin", "Deneme saat 20:00'de başlıyor, herkese başarılar!"},
    };
    // A null name or role leaves that field out of the document, which produces the unnamed
    // message; the staff message carries role admin.
    for (const auto &message : messages) {
        firestore::Map data{{"text", QString::fromUtf8(message.text)},
                            {"createdAt", firestore::FieldValue::serverTimestamp()}};
        if (message.name)
            data.insert("displayName", QString::fromUtf8(message.name));
        if (message.role)
            data.insert("role", QString::fromUtf8(message.role));
        context.add(QStringLiteral("public_chat"), data);
    }
    // slowModeEnabled is set so that prepare can wait on slowModeShown.
    context.set(QStringLiteral("system_settings/chat_config"), {{"slowModeEnabled", true}});
}

ChatManagementView *chatOf(QWidget *page)
{
    return qobject_cast<ChatManagementView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

} // namespace

QList<ScreenEntry> chatScreens()
{
    return {
        {.name = "chat/moderation",
         .seed = seedChat,
         .page = dashboardPage,
         .prepare =
             [](ScreenContext &context, QWidget *page) {
                 auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
                 if (!context.dashboardShown(dashboard))
                     return false;
                 dashboard->selectModule(kChatModule);
                 return context.waitFor([&] {
                     // chatOf is checked first, so the other calls run only once the content
                     // screen is the chat view.
                     return chatOf(page) && chatOf(page)->messages()->rowCount() == 4
                            && chatOf(page)->slowModeShown();
                 });
             }},
    };
}

} // namespace veltora::test
