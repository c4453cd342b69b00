// Draws the public-chat moderation screen on a temporary embedded store with a few sample
// messages and writes pictures of it.
//   chat_screens FOLDER   writes chat_moderation.png and chat_moderation_1024x640.png

#include "app/members/chat_management_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>
#include <QCoroTask>

#include <cstdio>

using namespace veltora;

using tools::ScreenshotHome;
using tools::ScreenshotKit;
using tools::ScreenshotWindow;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "chat_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    ui::Theme::apply(app);

    // Sample messages; the entry with null name and role gives a message that has neither a
    // displayName nor a role field.
    const struct
    {
        const char *name;
        const char *role;
        const char *text;
    } samples[] = {
        {"Ayşe Yıldırım", "user", "Günaydın, bugünkü deneme kaçta başlıyor?"},
        {"YÖNETİCİ", "admin", "Deneme saat 20:00'de başlıyor, herkese başarılar!"},
        {"Mehmet Çağlar", "user",
         "Paragraf sorularında ana düşünce ile yardımcı düşünceyi ayırmakta zorlanıyorum; "
         "hangi yöntemi önerirsiniz?"},
        {nullptr, nullptr, "Merhaba arkadaşlar"},
        {"Yönetim Duyurusu", "yonetici", "Yarın 10:00-11:00 arası bakım çalışması yapılacaktır."},
        {"Zeynep Ak", "user", "Teşekkürler 🙏"},
    };
    // createdAt starts at 1760000000000 ms and grows by 60000 ms (one minute) per message, so the
    // messages' times follow array order.
    qint64 created = 1760000000000;
    for (const auto &sample : samples) {
        firestore::Map message{{"text", QString::fromUtf8(sample.text)},
                               {"createdAt",
                                firestore::Timestamp::fromMillisecondsSinceEpoch(created)}};
        // The fields are inserted only for non-null pointers, since QString::fromUtf8 is never
        // called on the null entry.
        if (sample.name)
            message.insert("displayName", QString::fromUtf8(sample.name));
        if (sample.role)
            message.insert("role", QString::fromUtf8(sample.role));
        QCoro::waitFor(db.collection(QStringLiteral("public_chat")).add(message));
        created += 60000;
    }
    // slowModeEnabled in system_settings/chat_config is what slowModeShown() must reflect before
    // the wait below succeeds.
    QCoro::waitFor(db.collection(QStringLiteral("system_settings"))
                       .doc(QStringLiteral("chat_config"))
                       .set({{"slowModeEnabled", true}}));

    ScreenshotWindow window(folder);
    auto view = new members::ChatManagementView(QStringLiteral("staff"), window.widget());
    window.show(view);
    // The wait needs all six messages (std::size(samples)) and the slow-mode state; on a timeout
    // the tool prints a message and returns 1 without writing any picture.
    if (!ScreenshotKit::waitFor([&] {
            return view->messages()->rowCount() == int(std::size(samples)) && view->slowModeShown();
        })) {
        std::fprintf(stderr, "the messages did not arrive\n");
        return 1;
    }
    // The second picture runs even if the first fails, because ok is on the right of &&.
    bool ok = window.picture(QStringLiteral("chat_moderation.png"), 300);
    ok = window.minimumSizePicture(QStringLiteral("chat_moderation_1024x640.png"), 300) && ok;
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
