/*
 * Writes one sample document per call. In KeepExisting mode it first reads the path and counts an
 * existing document as kept; otherwise it sets the data and counts it as written.
 */
#include "tools/demo_data/demo_writer.h"

#include "platform/firestore/firestore.h"

#include <QCoroTask>

namespace veltora::tools {

void DemoWriter::put(const QString &path, const firestore::Map &data)
{
    const firestore::DocumentReference ref = m_db.doc(path);
    if (m_mode == Mode::KeepExisting && QCoro::waitFor(ref.get()).exists()) {
        ++m_kept;
        return;
    }
    QCoro::waitFor(ref.set(data));
    ++m_written;
}

} // namespace veltora::tools
