// A stand-in application library for engine and host tests: shows its entry
// arguments and the service bound under the plug-in name "Probe"; with "--opaque"
// inside a page that covers the whole view.

#include "platform/engine/engine_api.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

extern "C" Q_DECL_EXPORT int veltora_app_main(const VeltoraEngineApi *api, int argc,
                                              const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    if (argv[argc] != nullptr)
        return 4;
    if (arguments.contains(QStringLiteral("--refuse")))
        return 3;

    auto *view = static_cast<QWidget *>(api->view);
    auto *layout = new QVBoxLayout(view);
    if (arguments.contains(QStringLiteral("--opaque"))) {
        // An opaque page covering the whole view, as real applications have.
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new QWidget(view);
        page->setObjectName(QStringLiteral("page"));
        page->setAutoFillBackground(true);
        layout->addWidget(page);
        layout = new QVBoxLayout(page);
        view = page;
    }
    auto *shown = new QLabel(arguments.join(QLatin1Char('\n')), view);
    shown->setObjectName(QStringLiteral("arguments"));
    layout->addWidget(shown);

    auto *probe = static_cast<QObject *>(api->service(api->engine, "Probe"));
    auto *service = new QLabel(probe ? probe->objectName() : QString(), view);
    service->setObjectName(QStringLiteral("service"));
    layout->addWidget(service);
    return 0;
}
