#pragma once

#include <QtGlobal>

namespace veltora::firestore {

/// How many stored documents' fields `DocumentSnapshot::data()` decoded that some
/// snapshot still keeps, in this process: for tests and benchmarks of memory (a row that
/// reads single fields with `field()` keeps nothing decoded).
qint64 keptDecodedDocuments();

} // namespace veltora::firestore
