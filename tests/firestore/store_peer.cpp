// A second program on one store file, for the tests of several processes:
//   store_peer write <file> <docPath> <from> <to>   sets {n: i} for each i, one commit each
//   store_peer add <file> <collection> <prefix> <count>
//                                   per commit: a new document and +1 on counters/total
//   store_peer churn <file> <collection> <docs>
//                                   rewrites all documents in one batch, again and again;
//                                   prints "started" after the first commit
//   store_peer create <file> <docPath> <goFile>
//                                   prints "ready", waits for goFile to exist, then opens
//                                   the store (maybe making it) and sets {n: 1}
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "tests/firestore/await_task.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

using namespace veltora::firestore;
using conformance::awaitTask;

namespace {

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int run(const QStringList &args)
{
    const QString command = args.value(1);
    if (command == QLatin1String("create")) {
        say(QStringLiteral("ready"));
        while (!QFileInfo::exists(args.value(4)))
            QThread::usleep(200);
        Firestore db(std::make_unique<EmbeddedBackend>(args.value(2)));
        awaitTask(db.doc(args.value(3)).set({{QStringLiteral("n"), 1}}));
        return 0;
    }
    Firestore db(std::make_unique<EmbeddedBackend>(args.value(2)));
    if (command == QLatin1String("write")) {
        for (int i = args.value(4).toInt(); i <= args.value(5).toInt(); ++i)
            awaitTask(db.doc(args.value(3)).set({{QStringLiteral("n"), i}}));
        return 0;
    }
    if (command == QLatin1String("add")) {
        const QString collection = args.value(3);
        for (int i = 0; i < args.value(5).toInt(); ++i) {
            WriteBatch batch = db.batch();
            batch.set(db.doc(collection + QLatin1Char('/') + args.value(4) + QString::number(i)),
                      {{QStringLiteral("n"), i}});
            batch.set(db.doc(QStringLiteral("counters/total")),
                      {{QStringLiteral("n"), FieldValue::increment(qint64(1))}}, true);
            awaitTask(batch.commit());
        }
        return 0;
    }
    if (command == QLatin1String("churn")) {
        const QString pad(2048, QLatin1Char('x'));
        for (qint64 generation = 1;; ++generation) {
            WriteBatch batch = db.batch();
            for (int i = 0; i < args.value(4).toInt(); ++i) {
                batch.set(db.doc(args.value(3) + QStringLiteral("/d%1").arg(i)),
                          {{QStringLiteral("generation"), generation},
                           {QStringLiteral("pad"), pad}});
            }
            awaitTask(batch.commit());
            if (generation == 1)
                say(QStringLiteral("started"));
        }
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const FirestoreException &e) {
        std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
        return 1;
    }
}
