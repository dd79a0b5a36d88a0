/*
 * Builds, checks, writes and searches the catalog of a content pack, and supplies the hashing and
 * file operations this needs. BuildCatalog reads the bundle files in name order, lets
 * BundleFile::Parse validate each one, hashes the same text and gathers the assets into entries;
 * WriteCatalogIfChanged then stores the result. Going the other way, Catalog::Parse accepts a text
 * only if its entries and bundles agree. Both parsers share the small JSON readers below and stop
 * at the first problem, leaving its description in the error argument. No state is kept between
 * calls.
 */
#include "engine/content_pack.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/bundle_file.h"
#include "engine/data_asset.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct KindName {
  AssetKind kind;
  const char* name;
};
// Both directions of the kind/name mapping use this table. A kind added to the enum but not here
// would be written as "data" by AssetKindName, while ParseAssetKind would refuse its name.
constexpr KindName kKinds[] = {{AssetKind::Data, "data"},     {AssetKind::Atlas, "atlas"},
                               {AssetKind::Sprite, "sprite"}, {AssetKind::SpriteSet, "spriteset"},
                               {AssetKind::Prefab, "prefab"}, {AssetKind::Scene, "scene"}};

// A missing or null list counts as empty and succeeds. Values are appended to out, and those read
// before a non-text value stay there, so callers drop the half-filled object on failure.
bool ReadStringList(const nlohmann::json& j, const char* key, std::vector<std::string>& out,
                    std::string& error) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array()) {
    error = std::string("\"") + key + "\" is not a list";
    return false;
  }
  for (const auto& v : *it) {
    if (!v.is_string()) {
      error = std::string("\"") + key + "\" holds a non-text value";
      return false;
    }
    out.push_back(v.get<std::string>());
  }
  return true;
}

// When an optional value is missing or null, out is left as it was, so the caller's initial value
// acts as the default: kind stays "data" and bundleVersion stays "1.0.0". An empty string passes
// even when required.
bool ReadString(const nlohmann::json& j, const char* key, std::string& out, bool required,
                std::string& error) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) {
    if (required) error = std::string("\"") + key + "\" is missing";
    return !required;
  }
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" is not text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// ---- SHA-256 (FIPS 180-4) ----
constexpr std::array<std::uint32_t, 64> kK = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

inline std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void Sha256Block(std::array<std::uint32_t, 8>& h, const unsigned char* p) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // The bytes are joined high byte first whatever the machine's own order is: 61 62 63 80
    // becomes 0x61626380.
    w[i] = (std::uint32_t(p[4 * i]) << 24) | (std::uint32_t(p[4 * i + 1]) << 16) |
           (std::uint32_t(p[4 * i + 2]) << 8) | std::uint32_t(p[4 * i + 3]);
  }
  for (int i = 16; i < 64; ++i) {
    std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t S1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
    std::uint32_t ch = (e & f) ^ (~e & g);
    std::uint32_t t1 = hh + S1 + ch + kK[i] + w[i];
    std::uint32_t S0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
    std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
    std::uint32_t t2 = S0 + maj;
    hh = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
  h[5] += f;
  h[6] += g;
  h[7] += hh;
}

}  // namespace

const char* AssetKindName(AssetKind kind) {
  for (const auto& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return "data";
}

std::optional<AssetKind> ParseAssetKind(std::string_view name) {
  for (const auto& k : kKinds) {
    if (name == k.name) return k.kind;
  }
  return std::nullopt;
}

std::string Sha256Hex(std::string_view bytes) {
  std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  std::size_t full = n / 64;
  for (std::size_t i = 0; i < full; ++i) Sha256Block(h, data + 64 * i);
  unsigned char tail[128] = {};
  std::size_t rest = n - full * 64;
  if (rest) std::memcpy(tail, data + full * 64, rest);
  tail[rest] = 0x80;
  // The 0x80 marker and the 8-byte length must fit behind the remaining bytes. With 55 left over,
  // 55 + 1 + 8 = 64 still fits one block; with 56 the sum is 65, so a second block is needed.
  std::size_t tailLen = rest + 1 + 8 <= 64 ? 64 : 128;
  std::uint64_t bits = static_cast<std::uint64_t>(n) * 8;
  for (int i = 0; i < 8; ++i) tail[tailLen - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
  Sha256Block(h, tail);
  if (tailLen == 128) Sha256Block(h, tail + 64);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(64);
  for (std::uint32_t v : h) {
    for (int i = 7; i >= 0; --i) out.push_back(hex[(v >> (4 * i)) & 0xF]);
  }
  return out;
}

// Colons are refused so that a drive prefix such as "C:" cannot get in, and backslashes because
// they separate folders on Windows. Only the text is examined, not the disk.
bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  // The loop runs once more when the path ends in a slash: for "a/" start reaches 2, the part is
  // empty and the path is refused. For "a" start also becomes 2, but the size is 1 and the loop
  // ends.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<Catalog> Catalog::Parse(std::string_view text, std::string& error) {
  auto parsed = ParseJsonLimited(text, error, JsonLimits{16, 64u << 20});
  if (!parsed) return std::nullopt;
  const nlohmann::json& j = *parsed;
  if (!j.is_object()) {
    error = "catalog is not a JSON object";
    return std::nullopt;
  }
  Catalog c;
  if (!ReadString(j, "version", c.version, true, error)) return std::nullopt;
  if (!ReadString(j, "bundleVersion", c.bundleVersion, false, error)) return std::nullopt;
  auto bundles = j.find("bundles");
  if (bundles == j.end() || !bundles->is_array()) {
    error = "catalog has no \"bundles\" list";
    return std::nullopt;
  }
  // Bundles are read before entries because each entry is checked against these names.
  std::set<std::string> bundleNames;
  for (const auto& b : *bundles) {
    if (!b.is_object()) {
      error = "catalog bundle is not an object";
      return std::nullopt;
    }
    CatalogBundle cb;
    if (!ReadString(b, "name", cb.name, true, error) || !ReadString(b, "file", cb.file, true, error) ||
        !ReadString(b, "hash", cb.hash, true, error)) {
      return std::nullopt;
    }
    auto size = b.find("size");
    // A whole number of 2^63 or more turns negative in the conversion, so it is refused along with
    // the real negatives; zero passes.
    if (size == b.end() || !size->is_number_integer() || size->get<std::int64_t>() < 0) {
      error = "bundle '" + cb.name + "' has no valid size";
      return std::nullopt;
    }
    cb.size = size->get<std::int64_t>();
    if (cb.name.empty() || !IsSafeRelativePath(cb.file)) {
      error = "bundle '" + cb.name + "' has an unsafe or empty file path";
      return std::nullopt;
    }
    // Upper-case digits are refused too, because Sha256Hex writes lower case and the same hash
    // should have one spelling.
    if (cb.hash.size() != 64 || cb.hash.find_first_not_of("0123456789abcdef") != std::string::npos) {
      error = "bundle '" + cb.name + "' has a malformed hash";
      return std::nullopt;
    }
    if (!bundleNames.insert(cb.name).second) {
      error = "bundle '" + cb.name + "' is listed twice";
      return std::nullopt;
    }
    c.bundles.push_back(std::move(cb));
  }
  auto entries = j.find("entries");
  if (entries == j.end() || !entries->is_array()) {
    error = "catalog has no \"entries\" list";
    return std::nullopt;
  }
  std::set<std::string> addresses;
  for (const auto& e : *entries) {
    if (!e.is_object()) {
      error = "catalog entry is not an object";
      return std::nullopt;
    }
    CatalogEntry ce;
    std::string kind = "data";
    if (!ReadString(e, "address", ce.address, true, error) ||
        !ReadString(e, "bundle", ce.bundle, true, error) || !ReadString(e, "kind", kind, false, error) ||
        !ReadString(e, "builder", ce.builder, false, error) ||
        !ReadStringList(e, "labels", ce.labels, error)) {
      return std::nullopt;
    }
    auto k = ParseAssetKind(kind);
    if (!k) {
      error = "entry '" + ce.address + "' has an unknown kind '" + kind + "'";
      return std::nullopt;
    }
    ce.kind = *k;
    if (ce.address.empty() || !bundleNames.count(ce.bundle)) {
      error = "entry '" + ce.address + "' names no known bundle";
      return std::nullopt;
    }
    if (!addresses.insert(ce.address).second) {
      error = "address '" + ce.address + "' is listed twice";
      return std::nullopt;
    }
    c.entries.push_back(std::move(ce));
  }
  return c;
}

// nlohmann::json keeps object keys sorted, so equal catalogs give equal text, which
// WriteCatalogIfChanged relies on. Labels and builder are left out when empty; Parse restores them
// as empty.
nlohmann::json Catalog::ToJson() const {
  nlohmann::json j = nlohmann::json::object();
  j["version"] = version;
  j["bundleVersion"] = bundleVersion;
  nlohmann::json bs = nlohmann::json::array();
  for (const auto& b : bundles) {
    bs.push_back({{"name", b.name}, {"file", b.file}, {"size", b.size}, {"hash", b.hash}});
  }
  j["bundles"] = std::move(bs);
  nlohmann::json es = nlohmann::json::array();
  for (const auto& e : entries) {
    nlohmann::json o = {{"address", e.address}, {"bundle", e.bundle}, {"kind", AssetKindName(e.kind)}};
    if (!e.labels.empty()) o["labels"] = e.labels;
    if (!e.builder.empty()) o["builder"] = e.builder;
    es.push_back(std::move(o));
  }
  j["entries"] = std::move(es);
  return j;
}

std::string Catalog::ToText() const { return ToJson().dump(2) + "\n"; }

// The pointer refers into entries and is valid only until that vector changes; the same holds for
// the results of Match.
const CatalogEntry* Catalog::Find(const std::string& address) const {
  for (const auto& e : entries) {
    if (e.address == address) return &e;
  }
  return nullptr;
}

const CatalogBundle* Catalog::FindBundle(const std::string& name) const {
  for (const auto& b : bundles) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

// Walking the entries in the outer loop gives catalog order and adds an entry at most once,
// however many keys hit it. An empty key list matches nothing.
std::vector<const CatalogEntry*> Catalog::Match(const std::vector<std::string>& keys) const {
  std::vector<const CatalogEntry*> out;
  for (const auto& e : entries) {
    bool hit = false;
    for (const auto& k : keys) {
      if (e.address == k || std::find(e.labels.begin(), e.labels.end(), k) != e.labels.end()) {
        hit = true;
        break;
      }
    }
    if (hit) out.push_back(&e);
  }
  return out;
}

std::optional<BundleFile> BundleFile::Parse(std::string_view text, std::string& error) {
  auto parsed = ParseJsonLimited(text, error);
  if (!parsed) return std::nullopt;
  nlohmann::json& j = *parsed;
  if (!j.is_object()) {
    error = "bundle is not a JSON object";
    return std::nullopt;
  }
  std::vector<std::string> common;
  if (!ReadStringList(j, "labels", common, error)) return std::nullopt;
  auto assets = j.find("assets");
  if (assets == j.end() || !assets->is_array()) {
    error = "bundle has no \"assets\" list";
    return std::nullopt;
  }
  BundleFile out;
  std::set<std::string> seen;
  for (auto& a : *assets) {
    if (!a.is_object()) {
      error = "bundle asset is not an object";
      return std::nullopt;
    }
    BundleAsset ba;
    std::string kind = "data";
    if (!ReadString(a, "address", ba.address, true, error) || !ReadString(a, "kind", kind, false, error) ||
        !ReadString(a, "builder", ba.builder, false, error) ||
        !ReadStringList(a, "labels", ba.labels, error)) {
      return std::nullopt;
    }
    auto k = ParseAssetKind(kind);
    if (!k) {
      error = "asset '" + ba.address + "' has an unknown kind '" + kind + "'";
      return std::nullopt;
    }
    ba.kind = *k;
    if (ba.address.empty() || !seen.insert(ba.address).second) {
      error = "asset address '" + ba.address + "' is empty or listed twice";
      return std::nullopt;
    }
    if ((ba.kind == AssetKind::Prefab || ba.kind == AssetKind::Scene) && ba.builder.empty()) {
      error = "asset '" + ba.address + "' names no builder";
      return std::nullopt;
    }
    // Labels of the whole bundle come after the asset's own and are not repeated: own [a, b] with
    // common [b, c] gives [a, b, c].
    for (const auto& l : common) {
      if (std::find(ba.labels.begin(), ba.labels.end(), l) == ba.labels.end()) ba.labels.push_back(l);
    }
    // Has to come after the reads above, because the move takes the content out of a. body keeps
    // the asset object as written, without the common labels.
    ba.body = std::move(a);
    out.assets.push_back(std::move(ba));
  }
  return out;
}

const BundleAsset* BundleFile::Find(const std::string& address) const {
  for (const auto& a : assets) {
    if (a.address == address) return &a;
  }
  return nullptr;
}

std::optional<std::string> ReadFileText(const fs::path& file, std::string& error) {
  // Binary mode keeps the bytes unchanged, so that the size and hash BuildCatalog derives from the
  // text fit the file on disk.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  // Only the input's bad() is tested, because copying an empty file sets the fail bit on ss
  // although nothing went wrong; such a file gives an empty text.
  if (in.bad()) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  return ss.str();
}

bool WriteFileAtomic(const fs::path& file, std::string_view bytes, std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  fs::path tmp = file;
  // The temporary file sits beside the target, so the rename stays within one file system.
  tmp += ".tmp";
  {
    // The enclosing scope closes the stream before the rename, since Windows does not generally
    // let an open file be renamed.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write " + tmp.string();
      return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      error = "cannot write " + tmp.string();
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

bool RemoveTreeInside(const fs::path& root, const fs::path& target, std::string& error) {
  if (root.empty() || target.empty()) {
    error = "refusing to delete: empty path";
    return false;
  }
  std::error_code ec;
  // weakly_canonical resolves links in the part that exists and accepts a missing rest. The
  // target's parent is resolved the same way below; otherwise a root reached through a link would
  // not match its own children.
  fs::path canonRoot = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (ec || canonRoot.empty()) {
    error = "refusing to delete: the data path cannot be resolved";
    return false;
  }
  fs::path abs = fs::absolute(target, ec);
  if (ec) {
    error = "refusing to delete: " + target.string() + " cannot be resolved";
    return false;
  }
  // The folder's parent is resolved through links; the folder itself must then be a real folder or a
  // link, which is removed as a link.
  fs::path canonParent = fs::weakly_canonical(abs.parent_path(), ec);
  if (ec) {
    error = "refusing to delete: " + target.string() + " cannot be resolved";
    return false;
  }
  fs::path resolved = canonParent / abs.filename();
  // Compares whole path parts, not characters: with root /data, a target /data/x gives "x", while
  // /data2 gives "../data2" and is refused. The root itself gives "." and is refused too.
  auto rel = resolved.lexically_relative(canonRoot);
  if (rel.empty() || rel == "." || *rel.begin() == "..") {
    error = "refusing to delete " + target.string() + ": not inside " + root.string();
    return false;
  }
  // symlink_status looks at the link itself, so a link with a missing destination still counts as
  // present. A missing target returns false without setting an error text, unlike the refusals
  // above.
  if (!fs::exists(fs::symlink_status(resolved, ec))) return false;
  fs::remove_all(resolved, ec);
  if (ec) {
    error = "cannot delete " + resolved.string() + ": " + ec.message();
    return false;
  }
  return true;
}

std::optional<Catalog> BuildCatalog(const fs::path& folder, std::string& error) {
  Catalog c;
  std::string ignored;
  // Only bundleVersion is taken from the old catalog. A missing or malformed one is no error and
  // leaves the default in place.
  if (auto old = ReadFileText(folder / "catalog.json", ignored)) {
    if (auto parsed = Catalog::Parse(*old, ignored)) c.bundleVersion = parsed->bundleVersion;
  }
  std::error_code ec;
  std::vector<fs::path> files;
  fs::path dir = folder / "bundles";
  // A pack without a bundles folder yields a catalog with empty lists, not an error.
  if (fs::is_directory(dir, ec)) {
    for (const auto& de : fs::directory_iterator(dir, ec)) {
      if (de.is_regular_file() && de.path().extension() == ".json") files.push_back(de.path());
    }
  }
  // Directory order is unspecified; without the sort the same files could give another version and
  // another catalog text.
  std::sort(files.begin(), files.end());
  // Addresses must be unique across the pack; BundleFile::Parse has only checked within one file.
  std::set<std::string> addresses;
  std::string versionInput;
  for (const auto& f : files) {
    auto text = ReadFileText(f, error);
    if (!text) return std::nullopt;
    auto bundle = BundleFile::Parse(*text, error);
    if (!bundle) {
      error = f.filename().string() + ": " + error;
      return std::nullopt;
    }
    CatalogBundle cb;
    cb.name = f.stem().string();
    cb.file = "bundles/" + f.filename().string();
    cb.size = static_cast<std::int64_t>(text->size());
    cb.hash = Sha256Hex(*text);
    // The name goes in with the hash, so renaming a bundle changes the version just as editing it
    // does.
    versionInput += cb.name + ":" + cb.hash + "\n";
    for (const auto& a : bundle->assets) {
      if (!addresses.insert(a.address).second) {
        error = "address '" + a.address + "' is in more than one bundle";
        return std::nullopt;
      }
      // The labels already include the bundle's common ones, so Match finds entries by those too.
      c.entries.push_back({a.address, a.labels, cb.name, a.kind, a.builder});
    }
    c.bundles.push_back(std::move(cb));
  }
  c.version = Sha256Hex(versionInput).substr(0, 16);
  return c;
}

bool WriteCatalogIfChanged(const fs::path& folder, const Catalog& catalog, bool& changed,
                           std::string& error) {
  std::string text = catalog.ToText();
  std::string ignored;
  auto old = ReadFileText(folder / "catalog.json", ignored);
  // Set before writing, so it is true even when the write then fails. A catalog that is missing or
  // cannot be read counts as changed.
  changed = !old || *old != text;
  if (!changed) return true;
  return WriteFileAtomic(folder / "catalog.json", text, error);
}

}  // namespace engine
