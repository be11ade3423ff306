// The card file and the catalog on disk: the four operations through which the screens
// reach them, and the byte-level forms of each so they can be checked in memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/drives.h"
#include "core/card_store.h"

namespace cardminder {

inline constexpr std::string_view CardFileExtension = ".REC";
// The drive's catalog. Drives match names without regard to letter case, so this one
// spelling serves the listing, the lookups and the catalog a first start makes.
inline constexpr std::string_view CatalogName = "index.key";

// --- the file operations (path such as "B:NAME.REC") ---

// Replaces the file with the whole store: every card with a NAME, in slot order, up to and
// including the end-marker record.
void writeCardFile(Drives& drives, const CardStore& store, std::string_view path);

// Reads the file into the store from slot 0 upward. The store is changed only when the
// whole file could be read; a failure ends the program and leaves it as it was.
void readCardFile(Drives& drives, CardStore& store, std::string_view path);

// Hands the catalog's names to `take` in file order while it gives true.
void readCatalog(Drives& drives, std::string_view path, const std::function<bool(const std::string&)>& take);

// True when the catalog lists `name` exactly (byte for byte, letter case included).
bool catalogLists(Drives& drives, std::string_view path, std::string_view name);

// Adds `name` as the catalog's last line, making the catalog when there is none.
void appendCatalog(Drives& drives, std::string_view path, std::string_view name);

// --- the same in memory ---

std::string cardFileBytes(const CardStore& store);
void readCardFileBytes(CardStore& store, std::string_view fileBytes);
void readCatalogBytes(std::string_view fileBytes, const std::function<bool(const std::string&)>& take);
// The catalog after appending: the new line overwrites the first byte 26 of the last
// 128-byte block (or follows the end of a file that has none there).
std::string appendedCatalogBytes(std::string_view fileBytes, std::string_view name);

}  // namespace cardminder
