#pragma once

#include "platform/db_client/static_row_set.h"

#include <QStringList>

#include <memory>
#include <string>

// The compact transfer format between the remote data service and its client: little-endian,
// length-prefixed, one type tag per value, so a large result set moves without text parsing.
//
//   arguments: "RVA1", u32 count, count x (u32 length, UTF-8 bytes)
//   row set:   "RVR2", u32 columns, u32 rows, rows x columns values in row order, each a tag
//              byte then 0 (null), 1, 2, 4 or 8 bytes (whole numbers by their size, doubles, a
//              bool), or a u32 length and the bytes (UTF-8 text, raw bytes). A value equal to
//              the one above it in its column goes as its tag alone; a text that its column has
//              sent before goes as a u16 index into the texts that column sent first.
namespace remotewire {

inline constexpr const char *kArgumentsType = "application/x-rv40613-arguments";
inline constexpr const char *kRowSetType = "application/x-rv40613-rowset";

std::string EncodeArguments(const QStringList &arguments);
// Throws DbError when the bytes are not a complete argument list.
QStringList DecodeArguments(const std::string &bytes);

std::string EncodeRowSet(const StaticRowSet &rows);
// Throws DbError when the bytes are not a complete row set.
std::unique_ptr<StaticRowSet> DecodeRowSet(const std::string &bytes);

} // namespace remotewire
