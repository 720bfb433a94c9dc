#pragma once

#include "qel/XTypeSupporter.h"

#include <QString>

#include <cstdint>

class QTextStream;

namespace sorvik {

// The type supporter named "app": teaches the tree stream the program record
// type "XApp" (XApp) as a tree type, for single values and for arrays such
// as the program list's "programs". Every other type is the standard
// supporter's. Every read, write and deep copy of program records goes
// through it; a stream written with it can be read only with it. Filled at
// construction and only read afterwards: any thread may use it.
class XType_App : public qel::XTypeSupporter
{
public:
    // The record type name, the bare class name of XApp.
    static const QString str_XApp;

    XType_App();
    ~XType_App() override;

    // The instance every caller uses; lives for the whole run.
    static const XType_App &instance();

    // The standard text when there is one; else "XApp [n] {(..), (..)}".
    QString arrayAsString(const qel::XTreeArray &array) const override;
    // For "XApp" arrays one DEBUG line: 1 for a record with keys, 0 for an
    // empty one (the first and the last five when there are more than ten).
    // True only when the standard listing took the array.
    bool showArray(const qel::XTreeArray &array, unsigned indentation) const override;
    // Each of the first count records as "(<text form>)", separated by ", ";
    // with more than ten only the first and the last five around "..., ".
    void writeRecordList(QTextStream &stream, const qel::XTreeArray &records, std::uint64_t count) const;

    // Makes the value hold an array of count records without keys, element
    // type "XApp", and returns it.
    static qel::XTreeArray &createAppArray(qel::XVal &value, std::uint64_t count);

    // Public for the tests of the stream; the stream calls them.
    bool readTree(qel::XDataStream &stream, qel::XVal &value, const QString &type) const override;
    bool readTreeArray(qel::XDataStream &stream, const QString &elementType, qel::XVal &value,
                       std::uint32_t count) const override;
    bool writeTree(qel::XDataStream &stream, const qel::XVal &value) const override;
};

} // namespace sorvik
