#include "core/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unordered_map>

#include "core/codec.h"
#include "core/general.h"

// A named namespace, not an anonymous one: IniStore::Impl keeps parsed documents as members, and a
// member whose type has internal linkage draws a warning when the file is built in a batch.
namespace ini_detail {

using IniEncoding = TextEncoding;

constexpr size_t kMaxValueChars = 2047;

// One line of the file: its text (UTF-8), its bytes as stored and the bytes that end it. A file
// read as UTF-8 without a byte-order mark stores its text as it is: its lines keep no second copy
// (raw stays empty; RawOf gives the text).
struct IniLine {
    std::string text;
    std::string raw;
    std::string eol;
};

// A key and its value, as places in the text of their line: the key as written, the value with
// its blanks and one pair of quotes dropped, cut to the maximum length (both are parts of the
// line). A parsed file keeps one copy of its text, however many keys it has.
struct IniEntry {
    size_t line = 0;
    uint32_t keyAt = 0, keyLength = 0;
    uint32_t valueAt = 0, valueLength = 0;
};

struct IniSection {
    std::string name;
    size_t headerLine = 0;
    size_t lastContentLine = 0;  // last non-blank line of the section (the header when empty)
    std::vector<IniEntry> entries;
    // The first entry of each key without regard to case: an open-addressing table of entry
    // index + 1 (0: free), its size a power of two; empty when the section has no entry.
    std::vector<uint32_t> slots;
};

struct IniDoc {
    IniEncoding encoding = IniEncoding::Utf8;
    std::vector<IniLine> lines;
    std::vector<IniSection> sections;
    std::unordered_map<std::string, size_t> firstBySection;  // lower-case name -> first section
    std::string defaultEol = "\r\n";                          // as stored bytes

    const std::string& RawOf(const IniLine& l) const { return encoding == IniEncoding::Utf8 ? l.text : l.raw; }
    std::string_view Key(const IniEntry& e) const {
        return std::string_view(lines[e.line].text).substr(e.keyAt, e.keyLength);
    }
    std::string_view Value(const IniEntry& e) const {
        return std::string_view(lines[e.line].text).substr(e.valueAt, e.valueLength);
    }
    const IniSection* Find(const std::string& section) const;
    const IniEntry* Find(const std::string& section, const std::string& key) const;
    // The index of the first entry of the section with the key (any case); -1 when none.
    long FirstIndex(const IniSection& s, std::string_view key) const;
    // Builds the section's table of first entries.
    void Index(IniSection& s) const;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

// The part of a raw value that is the value: blanks and one pair of matching quotes dropped, cut
// to the maximum length.
std::string_view ValueOf(std::string_view rawValue) {
    std::string_view t = TrimView(rawValue);
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front()) t = t.substr(1, t.size() - 2);
    if (t.size() <= kMaxValueChars) return t;  // no more characters than bytes
    size_t chars = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) {
            if (chars == kMaxValueChars) return t.substr(0, i);
            ++chars;
        }
    }
    return t;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Keys are the same without regard to (ASCII) case.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

uint64_t HashNoCase(std::string_view s) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : s) {
        h ^= static_cast<unsigned char>(LowerAscii(c));
        h *= 1099511628211ull;
    }
    return h;
}

const IniSection* IniDoc::Find(const std::string& section) const {
    auto it = firstBySection.find(Lower(Trim(section)));
    return it == firstBySection.end() ? nullptr : &sections[it->second];
}

long IniDoc::FirstIndex(const IniSection& s, std::string_view key) const {
    if (s.slots.empty()) return -1;
    const size_t mask = s.slots.size() - 1;
    for (size_t at = HashNoCase(key) & mask; s.slots[at]; at = (at + 1) & mask) {
        const uint32_t i = s.slots[at] - 1;
        if (EqualNoCase(Key(s.entries[i]), key)) return static_cast<long>(i);
    }
    return -1;
}

void IniDoc::Index(IniSection& s) const {
    s.slots.clear();
    if (s.entries.empty()) return;
    size_t size = 8;
    while (size < 2 * s.entries.size()) size <<= 1;
    s.slots.assign(size, 0);
    const size_t mask = size - 1;
    for (uint32_t i = 0; i < s.entries.size(); ++i) {
        const std::string_view key = Key(s.entries[i]);
        size_t at = HashNoCase(key) & mask;
        while (s.slots[at] && !EqualNoCase(Key(s.entries[s.slots[at] - 1]), key)) at = (at + 1) & mask;
        if (!s.slots[at]) s.slots[at] = i + 1;  // a later entry of the same key is never found
    }
}

const IniEntry* IniDoc::Find(const std::string& section, const std::string& key) const {
    const IniSection* s = Find(section);
    if (!s) return nullptr;
    const long i = FirstIndex(*s, TrimView(key));
    return i < 0 ? nullptr : &s->entries[static_cast<size_t>(i)];
}

std::string EncodeLine(const std::string& text, IniEncoding enc, const std::string& cp) {
    switch (enc) {
        case IniEncoding::Utf16Le: {
            auto b = Utf8ToUtf16Le(text);
            return {b.begin(), b.end()};
        }
        case IniEncoding::Ansi: {
            auto b = EncodeText(text, cp);
            return {b.begin(), b.end()};
        }
        default: return text;
    }
}

std::string Bom(IniEncoding enc) {
    if (enc == IniEncoding::Utf16Le) return "\xFF\xFE";
    if (enc == IniEncoding::Utf8Bom) return "\xEF\xBB\xBF";
    return "";
}

// Splits the stored bytes into lines and builds the lookup structure.
IniDoc Parse(const std::string& bytes, const std::string& cp) {
    IniDoc doc;
    std::string_view body(bytes);
    doc.encoding = DetectTextEncoding(body);
    body.remove_prefix(BomLength(doc.encoding));
    const size_t unit = doc.encoding == IniEncoding::Utf16Le ? 2 : 1;
    auto unitIs = [&](size_t i, char c) {
        return unit == 1 ? body[i] == c : (body[i] == c && body[i + 1] == '\0');
    };
    size_t usable = body.size() - body.size() % unit;
    size_t start = 0;
    bool eolSeen = false;
    auto addLine = [&](std::string_view stored, std::string_view eol) {
        IniLine l;
        if (doc.encoding == IniEncoding::Utf8) l.text = std::string(stored);
        else l.raw = std::string(stored);
        l.eol = std::string(eol);
        doc.lines.push_back(std::move(l));
    };
    if (unit == 1) doc.lines.reserve(static_cast<size_t>(std::count(body.begin(), body.end(), '\n')) + 1);
    for (size_t i = 0; i < usable; i += unit) {
        if (unit == 1) {  // the next line end at once
            const size_t next = body.find('\n', i);
            if (next == std::string_view::npos) break;
            i = next;
        }
        if (!unitIs(i, '\n')) continue;
        size_t end = i;
        if (end >= start + unit && unitIs(end - unit, '\r')) end -= unit;
        addLine(body.substr(start, end - start), body.substr(end, i + unit - end));
        if (!eolSeen) doc.defaultEol = doc.lines.back().eol, eolSeen = true;
        start = i + unit;
    }
    // An odd byte at the end of a UTF-16 file is half a character: it is no text and a rewrite
    // leaves it out (kept, it would shift every character written after it).
    if (start < usable) addLine(body.substr(start, usable - start), {});
    if (!eolSeen) doc.defaultEol = EncodeLine("\r\n", doc.encoding, cp);

    IniSection* cur = nullptr;
    for (size_t n = 0; n < doc.lines.size(); ++n) {
        IniLine& l = doc.lines[n];
        if (doc.encoding != IniEncoding::Utf8) l.text = DecodeFileTextAs(l.raw, doc.encoding, cp);
        const std::string_view t = TrimView(l.text);
        if (t.empty()) continue;
        if (t[0] == '[') {
            size_t close = t.find(']');
            std::string name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            doc.sections.push_back({});
            cur = &doc.sections.back();
            cur->name = name;
            cur->headerLine = cur->lastContentLine = n;
            doc.firstBySection.emplace(Lower(name), doc.sections.size() - 1);
            continue;
        }
        if (!cur) continue;  // lines before the first section belong to none
        cur->lastContentLine = n;
        if (t[0] == ';') continue;  // comment
        size_t eq = t.find('=');
        const auto at = [&](std::string_view part) { return static_cast<uint32_t>(part.data() - l.text.data()); };
        const std::string_view key = TrimView(t.substr(0, eq));
        const std::string_view value = eq == std::string::npos ? std::string_view(l.text).substr(0, 0) : ValueOf(t.substr(eq + 1));
        IniEntry e;
        e.line = n;
        e.keyAt = at(key);
        e.keyLength = static_cast<uint32_t>(key.size());
        e.valueAt = at(value);
        e.valueLength = static_cast<uint32_t>(value.size());
        cur->entries.push_back(e);
    }
    for (IniSection& sec : doc.sections) doc.Index(sec);
    return doc;
}

bool StatFile(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Replaces the file's content. An existing regular file is replaced through a temporary file in
// the same folder (so a failed write never leaves half a file) and keeps its permissions; when
// the folder does not allow that, or the path is a link, the file is rewritten in place.
bool StoreFile(const std::string& path, const std::string& data) {
    struct stat lst;
    bool exists = ::lstat(path.c_str(), &lst) == 0;
    if (exists && S_ISREG(lst.st_mode)) {
        std::string tmpl = path + ".XXXXXX";
        int fd = ::mkstemp(tmpl.data());
        if (fd >= 0) {
            bool ok = ::fchmod(fd, lst.st_mode & 07777) == 0 && WriteAllToFd(fd, data.data(), data.size());
            ok = (::close(fd) == 0) && ok;
            if (ok && ::rename(tmpl.c_str(), path.c_str()) == 0) return true;
            ::unlink(tmpl.c_str());
        }
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAllToFd(fd, data.data(), data.size());
    return (::close(fd) == 0) && ok;
}

// CR and LF would end the line early and put text of the caller's into other lines of the file.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

}  // namespace ini_detail

using namespace ini_detail;

struct IniStore::Impl {
    const std::string* ansiCodePage = nullptr;
    std::mutex mutex;
    struct Cached {
        off_t size = 0;
        struct timespec mtime {};
        ino_t inode = 0;
        std::string codePage;
        IniDoc doc;
    };
    std::unordered_map<std::string, Cached> cache;

    std::string CodePage() const { return ansiCodePage ? *ansiCodePage : std::string("CP1252"); }

    // The parsed file, from memory when it has not changed on disk; nullptr when it cannot be read.
    const IniDoc* Load(const std::string& path) {
        struct stat st;
        if (!StatFile(path, st)) {
            cache.erase(path);
            return nullptr;
        }
        std::string cp = CodePage();
        auto it = cache.find(path);
        if (it != cache.end() && it->second.size == st.st_size && it->second.inode == st.st_ino &&
            it->second.mtime.tv_sec == st.st_mtim.tv_sec && it->second.mtime.tv_nsec == st.st_mtim.tv_nsec &&
            it->second.codePage == cp)
            return &it->second.doc;
        std::string bytes;
        if (!ReadFileBytes(path, bytes)) {
            cache.erase(path);
            return nullptr;
        }
        Cached c;
        c.size = st.st_size;
        c.mtime = st.st_mtim;
        c.inode = st.st_ino;
        c.codePage = cp;
        c.doc = Parse(bytes, cp);
        // Size and time are those seen before reading: a change during the read shows next time.
        if (static_cast<off_t>(bytes.size()) != st.st_size) c.size = -1;
        auto& slot = cache[path];
        slot = std::move(c);
        return &slot.doc;
    }
};

IniStore::IniStore() : impl_(std::make_unique<Impl>()) {}

IniStore::IniStore(const std::string* ansiCodePage) : impl_(std::make_unique<Impl>()) {
    impl_->ansiCodePage = ansiCodePage;
}

IniStore::~IniStore() = default;

std::string IniStore::Read(const std::string& path, const std::string& section, const std::string& key,
                           const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const IniDoc* doc = impl_->Load(path);
    if (!doc) return defaultValue;
    const IniEntry* e = doc->Find(section, key);
    return e ? std::string(doc->Value(*e)) : defaultValue;
}

bool IniStore::Write(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& value) {
    return WriteMany(path, section, {{key, value}});
}

bool IniStore::WriteMany(const std::string& path, const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& values) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const std::string sec = OneLine(Trim(section));
    if (sec.empty()) return false;
    std::vector<std::string> keys;
    for (const auto& kv : values) {
        keys.push_back(OneLine(Trim(kv.first)));
        if (keys.back().empty()) return false;
    }
    if (values.empty()) return true;
    const std::string cp = impl_->CodePage();

    // Always start from the file as it is on disk, so a change made by someone else is kept.
    std::string bytes;
    struct stat st;
    if (StatFile(path, st)) {
        if (!ReadFileBytes(path, bytes)) return false;
    } else if (::lstat(path.c_str(), &st) == 0) {
        return false;  // a folder or device of that name
    }
    IniDoc doc = Parse(bytes, cp);
    const std::string eol = doc.defaultEol;  // the same bytes in ANSI and in UTF-8
    bool lost = false;  // a new line whose ANSI bytes do not read back as its text
    auto line = [&](const std::string& text) {
        IniLine l{text, doc.encoding == IniEncoding::Utf8 ? std::string() : EncodeLine(text, doc.encoding, cp), eol};
        if (doc.encoding == IniEncoding::Ansi && DecodeFileTextAs(l.raw, doc.encoding, cp) != text) lost = true;
        return l;
    };
    auto serialise = [&]() {
        std::string out = Bom(doc.encoding);
        for (const IniLine& l : doc.lines) {
            out += doc.RawOf(l);
            out += l.eol;
        }
        // An ANSI file that cannot keep every line's text in ANSI bytes (a new text the code page
        // cannot hold, or bytes that would no longer be told apart from UTF-8 or a byte-order mark
        // without a byte-order mark to say so) is written anew with the same text, as UTF-8.
        if (doc.encoding == IniEncoding::Ansi && (lost || DetectTextEncoding(out) != IniEncoding::Ansi)) {
            std::string text;
            for (const IniLine& l : doc.lines) text += l.text + l.eol;
            out = EncodeFileText(text, cp);
        }
        return out;
    };

    for (size_t i = 0; i < values.size(); ++i) {
        const std::string& k = keys[i];
        const std::string val = OneLine(values[i].second);
        const IniSection* s = doc.Find(sec);
        const IniEntry* e = s ? doc.Find(sec, k) : nullptr;
        if (e) {
            IniLine& edited = doc.lines[e->line];
            IniLine l = line(std::string(doc.Key(*e)) + "=" + val);
            edited.text = l.text;
            edited.raw = l.raw;
        } else if (s) {
            size_t after = s->lastContentLine;
            if (doc.lines[after].eol.empty()) doc.lines[after].eol = eol;
            doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(after + 1), line(k + "=" + val));
        } else {
            if (!doc.lines.empty() && doc.lines.back().eol.empty()) doc.lines.back().eol = eol;
            doc.lines.push_back(line("[" + sec + "]"));
            doc.lines.push_back(line(k + "=" + val));
        }
        // The next value needs the index of the edited text; the file is written once at the end.
        if (i + 1 < values.size()) doc = Parse(serialise(), cp);
    }

    bool ok = StoreFile(path, serialise());
    impl_->cache.erase(path);
    return ok;
}

bool IniStore::KeyExistsExact(const std::string& path, const std::string& section, const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const IniDoc* doc = impl_->Load(path);
    if (!doc) return false;
    const IniSection* s = doc->Find(section);
    if (!s) return false;
    for (const IniEntry& e : s->entries)
        if (doc->Key(e) == key) return true;
    return false;
}

bool IniStore::KeyExists(const std::string& path, const std::string& section, const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const IniDoc* doc = impl_->Load(path);
    return doc && doc->Find(section, key) != nullptr;
}

std::vector<std::string> IniStore::Sections(const std::string& path) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<std::string> out;
    const IniDoc* doc = impl_->Load(path);
    if (!doc) return out;
    for (size_t i = 0; i < doc->sections.size(); ++i) {
        auto it = doc->firstBySection.find(Lower(doc->sections[i].name));
        if (it != doc->firstBySection.end() && it->second == i) out.push_back(doc->sections[i].name);
    }
    return out;
}

std::vector<std::string> IniStore::Keys(const std::string& path, const std::string& section) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<std::string> out;
    const IniDoc* doc = impl_->Load(path);
    const IniSection* s = doc ? doc->Find(section) : nullptr;
    if (!s) return out;
    for (size_t i = 0; i < s->entries.size(); ++i) {
        const std::string_view key = doc->Key(s->entries[i]);
        if (doc->FirstIndex(*s, key) == static_cast<long>(i)) out.emplace_back(key);
    }
    return out;
}

bool IniStore::FileExists(const std::string& path) {
    struct stat st;
    return StatFile(path, st);
}

void IniStore::Forget(const std::string& path) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->cache.erase(path);
}
