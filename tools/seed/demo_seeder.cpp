/*
 * Writes the sample documents into the configured backend and reports the counts. A cloud project
 * without the service-account key is refused, and a write error is reported with the number of
 * documents already written.
 */
#include "tools/seed/demo_seeder.h"

#include "platform/firestore/firestore.h"
#include "tools/demo_data/demo_data.h"
#include "tools/demo_data/demo_writer.h"
#include "tools/seed/seed_target.h"

namespace veltora::seed {

int DemoSeeder::run(QTextStream *out, QTextStream *err)
{
    std::unique_ptr<SeedTarget> target = SeedTarget::open(out, err);
    if (!target)
        return 1;
    if (!target->isPrivileged()) {
        *err << "Bulut projesine örnek veriler, hizmet hesabı anahtarı "
                "(firebase/serviceAccountKeyFile) ayarlıyken yazılır."
             << Qt::endl;
        return 1;
    }
    // KeepExisting leaves present documents alone, so a rerun after a failure writes only what is
    // still missing.
    tools::DemoWriter writer(target->db(), tools::DemoWriter::Mode::KeepExisting);
    try {
        tools::DemoData::writeAll(writer);
    } catch (const firestore::FirestoreException &e) {
        *err << "Örnek veriler yazılamadı: " << e.text() << Qt::endl;
        *err << writer.written()
             << " belge yazılmıştı; yeniden çalıştırınca yazılanlar "
                "olduğu gibi kalır, kalanlar yazılır."
             << Qt::endl;
        return 1;
    }
    *out << "Örnek veriler: " << writer.written() << " belge yazıldı, " << writer.kept()
         << " belge zaten vardı ve olduğu gibi bırakıldı." << Qt::endl;
    return 0;
}

} // namespace veltora::seed
