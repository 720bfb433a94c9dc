// Process-wide objects of the core library, set up at load.
//
// Everything in this file is constructed in the order it is written (one
// translation unit, so C++ guarantees that order) and destroyed in reverse
// order at process end. The library is loaded before vistra and the program,
// so all of this is in place before any of their code runs.
//
// Keep the numbered order below: each slot says what goes there. A class
// whose process-wide objects belong to a slot defines them here, at its slot,
// not in its own source file.

#include "FileTools_p.h"
#include "qel/AbstractTask.h"
#include "qel/GDimension.h"
#include "qel/GLine.h"
#include "qel/GMath.h"
#include "qel/GPoint.h"
#include "qel/GRect.h"
#include "qel/QelLibraries.h"
#include "qel/MersenneTwister.h"
#include "qel/QelVersion.h"
#include "qel/Quaternion.h"
#include "qel/Vector2.h"
#include "qel/Vector3.h"
#include "qel/Vector4.h"
#include "qel/Vector4d.h"
#include "qel/XDataStream.h"
#include "qel/XDelimiter.h"
#include "qel/XMimeType.h"
#include "qel/XTree.h"
#include "qel/XTypeSet.h"
#include "qel/XLineGenerator.h"
#include "qel/XStopwatch.h"
#include "qel/XTimeSlot_Impl.h"
#include "qel/XTimeStats.h"
#include "time/XTimeSlotBlock_p.h"

namespace qel {

// ---- 1. Library registry: both maps empty.
QHash<uint32_t, QByteArray> QelLibraries::mapLibNames;
QHash<uint32_t, QByteArray> QelLibraries::mapLibNamesPadded;
bool QelLibraries::flagPaddedBuilt = false;

// ---- 2. The rows of the libraries this code base knows.
namespace {
struct RegisterLibraries
{
    RegisterLibraries()
    {
        QelLibraries::addLib(100, "BASE");
        QelLibraries::addLib(200, "VISTRA");
        QelLibraries::addLib(1000, "PROG");
    }
};
const RegisterLibraries registerLibraries;
} // namespace

// ---- 3. Version texts and the library-name hook.
QString QelVersion::version = QStringLiteral("1.40.09");
QString QelVersion::versionSuffix;
QString QelVersion::timestampDate = QStringLiteral(__DATE__);
QString QelVersion::timestampTime = QStringLiteral(__TIME__);
const double QelVersion::versionNumber = 1.4009;
std::function<const char *(uint32_t)> QelVersion::getQelLibName = &QelLibraries::libNameByIdent;

// ---- 4. Typed value tree: the 29 type-name texts, in the order "bool", "int8",
//         "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64",
//         "float", "double", "Vector2", "Vector3", "Vector4", "Matrix2",
//         "Matrix3", "Matrix4", "QString", "XTree", "XTreeArray", "XLink",
//         "QPoint", "QPointF", "QSize", "QSizeF", "QRect", "QRectF",
//         "QMargins", "QMarginsF".
const QString XTypeSet::str_bool = QStringLiteral("bool");
const QString XTypeSet::str_int8 = QStringLiteral("int8");
const QString XTypeSet::str_uint8 = QStringLiteral("uint8");
const QString XTypeSet::str_int16 = QStringLiteral("int16");
const QString XTypeSet::str_uint16 = QStringLiteral("uint16");
const QString XTypeSet::str_int32 = QStringLiteral("int32");
const QString XTypeSet::str_uint32 = QStringLiteral("uint32");
const QString XTypeSet::str_int64 = QStringLiteral("int64");
const QString XTypeSet::str_uint64 = QStringLiteral("uint64");
const QString XTypeSet::str_float = QStringLiteral("float");
const QString XTypeSet::str_double = QStringLiteral("double");
const QString XTypeSet::str_Vector2 = QStringLiteral("Vector2");
const QString XTypeSet::str_Vector3 = QStringLiteral("Vector3");
const QString XTypeSet::str_Vector4 = QStringLiteral("Vector4");
const QString XTypeSet::str_Matrix2 = QStringLiteral("Matrix2");
const QString XTypeSet::str_Matrix3 = QStringLiteral("Matrix3");
const QString XTypeSet::str_Matrix4 = QStringLiteral("Matrix4");
const QString XTypeSet::str_QString = QStringLiteral("QString");
const QString XTypeSet::str_XTree = QStringLiteral("XTree");
const QString XTypeSet::str_XTreeArray = QStringLiteral("XTreeArray");
const QString XTypeSet::str_XLink = QStringLiteral("XLink");
const QString XTypeSet::str_QPoint = QStringLiteral("QPoint");
const QString XTypeSet::str_QPointF = QStringLiteral("QPointF");
const QString XTypeSet::str_QSize = QStringLiteral("QSize");
const QString XTypeSet::str_QSizeF = QStringLiteral("QSizeF");
const QString XTypeSet::str_QRect = QStringLiteral("QRect");
const QString XTypeSet::str_QRectF = QStringLiteral("QRectF");
const QString XTypeSet::str_QMargins = QStringLiteral("QMargins");
const QString XTypeSet::str_QMarginsF = QStringLiteral("QMarginsF");

// ---- 5. Float helpers: float epsilon (halving from 0.5), 1 - eps, 1 + eps,
//         double epsilon, golden ratio 1.618034 and its inverse, the invalid
//         quaternion.
float GMath::EPSILON = GMath::computeMachineEpsilonFloat();
float GMath::MIN_ONE = 1.0f - GMath::computeMachineEpsilonFloat();
float GMath::MAX_ONE = 1.0f + GMath::computeMachineEpsilonFloat();
double GMath::EPSILON_DOUBLE = GMath::computeMachineEpsilonDouble();
float GMath::PHI = (::sqrtf(5.0f) + 1.0f) * 0.5f;
float GMath::INVERSE_PHI = 1.0f / GMath::PHI;
const Quaternion Quaternion::INVALID(GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT);

// ---- 6. Invalid 2D point, line, rectangle and dimension.
const GPoint GPoint::INVALID(GMath::MIN_GLONG, GMath::MIN_GLONG);
const GLine GLine::INVALID(GMath::MIN_GLONG, GMath::MIN_GLONG, GMath::MIN_GLONG, GMath::MIN_GLONG);
const GRect GRect::INVALID(GMath::MIN_GLONG, GMath::MIN_GLONG, GMath::MIN_GLONG, GMath::MIN_GLONG);
const GDimension GDimension::INVALID(GMath::MIN_GLONG, GMath::MIN_GLONG);

// ---- 7. Invalid float vectors (2, 3, 4 components) and the invalid 4-component
//         double vector.
const Vector2 Vector2::INVALID(GMath::MAX_FLOAT, GMath::MAX_FLOAT);
const Vector3 Vector3::INVALID(GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT);
const Vector4 Vector4::INVALID(GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT);
const Vector4d Vector4d::INVALID(GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT, GMath::MAX_FLOAT);

// ---- 8. Attribute record: the key-value formatter kvAsString.

// ---- 9. Typed value tree switches and class names: binary stream debug off,
//         object base debug off, "XObject", "XTree", tree debug off,
//         "XTreeArray", "XLink".
XAtomic<bool> XDataStream::atomicFlagDebug(false);
XAtomic<bool> XObject::atomicFlagDebug(false);
const QString XObject::str_XObject = QStringLiteral("XObject");
const QString XTree::str_XTree = QStringLiteral("XTree");
XAtomic<bool> XTree::flagDebug(false);
const QString XTreeArray::str_XTreeArray = QStringLiteral("XTreeArray");
const QString XLink::str_XLink = QStringLiteral("XLink");

// ---- 10. Task base debug flag off.
XAtomic<bool> AbstractTask::atomicFlagDebug{false};

// ---- 11. The process-wide random generator (false, 65536).
MersenneTwister MersenneTwister::processWide(false, 65536);

// ---- 12. Qt message filter: its two empty lists.

// ---- 13. Child process debug flag off.

// ---- 14. Program starter separators: ":" between search-path folders, "/"
//          between path components.

// ---- 15. Stopwatch debug flag off.
XAtomic<bool> XStopwatch::atomicFlagDebug{false};

// ---- 16. Word and sentence delimiter sets (XDelimiter).
const char *const XDelimiter::pDelimASCII = " \t{,;:./}()[]@\\+-*/%^#!?<>|&~=\"'`";
const char *const XDelimiter::pDelimASCII_Sentence = ".!?";
const QString XDelimiter::sDelimAscii = QString::fromLatin1(XDelimiter::pDelimASCII);
const QString XDelimiter::sDelimAscii_Sentence = QString::fromLatin1(XDelimiter::pDelimASCII_Sentence);
const std::vector<const char *> XDelimiter::arDelimChinese = {
    "\u3002", "\uFF01", "\uFF0E", "\uFF0C", "\uFF1F", "\uFF1A", "\u2026", "\uFF08",
    "\uFF09", "\u9AD8", "\u201D", "\u300A", "\u300B", "\u201C", "\u3000"};
const QString XDelimiter::sDelimChinese = [] {
    QString s;
    for (const char *c : XDelimiter::arDelimChinese)
        s += QString::fromUtf8(c);
    return s;
}();
const QString XDelimiter::sDelimAll = XDelimiter::sDelimAscii + XDelimiter::sDelimChinese;
const QString XDelimiter::sDelimAll_Sentence = XDelimiter::sDelimAscii_Sentence + XDelimiter::sDelimChinese;

// ---- 17. The application name, empty.
QString detail::applicationName;

// ---- 18. Search engine: the directory listing cache (empty ordered map) and its mutex.

// ---- 19. Checksum debug flag off; socket debug flag off.

// ---- 20. Kernel: reboot flag off, empty argument and environment record,
//          company name "qelvane", the runner mutex, the console runners'
//          main-method text (empty).

// ---- 21. Logger: main mutex (also taken by the direct console print), the
//          appender list and its mutex, the logger's own thread pool, message
//          counter 0, running / regression-test / delete-message / pause
//          switches off, message queue with its mutex and condition, ready and
//          initialised flags off, the list of additional library lines of the
//          log header.

// ---- 22. Console appender time format 1.

// ---- 23. Timing: slot debug flag off, statistics enabled, one default slot.
XAtomic<bool> XTimeSlot_Impl::atomicFlagDebug{false};
XAtomic<bool> XTimeStats::atomicFlagEnabled{true};
std::shared_ptr<detail::TimeSlotBlock> XTimeStats::dummyBlock = [] {
    auto block = std::make_shared<detail::TimeSlotBlock>(1);
    block->make(0);
    return block;
}();

// ---- 24. Argument record: "NIX" for a key given without a value.

// ---- 25. Worker debug flag off; memory block and memory wrapper debug flags off.

// ---- 26. Random text generator delimiter texts (word sets and sentence sets).
const QString XLineGenerator::sWordDelimiterSpaceOnly = QStringLiteral(" ");
const QString XLineGenerator::sWordDelimiterASCII = QStringLiteral(" \t{,;:./}()[]\\+-*/#!?<>|&~=");
const QString XLineGenerator::sWordDelimiterChin = QString::fromUtf8("\uFF0E\u3002\u2026");
const QString XLineGenerator::sWordDelimiterExt =
    XLineGenerator::sWordDelimiterASCII
    + QString::fromUtf8("\uFF0E\u3002\uFF1A\u2026\u2026\u3002\uFF01\uFF1F");
const std::vector<QString> XLineGenerator::arWordDelims = {
    XLineGenerator::sWordDelimiterSpaceOnly, XLineGenerator::sWordDelimiterASCII,
    XLineGenerator::sWordDelimiterChin, XLineGenerator::sWordDelimiterExt};
const QString XLineGenerator::sLineEndingASCII = QStringLiteral(".!?");
const QString XLineGenerator::sLineEndingChin = QString::fromUtf8("\uFF0E\u3002\u2026\u2026");
const QString XLineGenerator::sLineEndingExt = XLineGenerator::sLineEndingASCII + XLineGenerator::sLineEndingChin;
const std::vector<QString> XLineGenerator::arSentenceEnding = {
    XLineGenerator::sLineEndingASCII, XLineGenerator::sLineEndingChin, XLineGenerator::sLineEndingExt};

// ---- 27. Default MIME type "application" / "octet-stream".
const XMimeType XMimeType::mtDefault(QStringLiteral("application"), QStringLiteral("octet-stream"));

// ---- 28. Node tree: debug off, full empty tags off, the standard
//          node-information collector, the attribute key "_pointer".

// ---- 29. Attribute record: default resolution 0 x 0.

// ---- 30. Binary stream byte-order switch off.
XAtomic<bool> XDataStream::atomicConsiderByteOrder(false);

// ---- 31. Standard type converter tables (four hash maps with counters and
//          pointers, and a fifth hash map).

} // namespace qel
