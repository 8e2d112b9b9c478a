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

// One line of the file: its text (UTF-8), its bytes as stored and the bytes that end it.
struct IniLine {
    std::string text;
    std::string raw;
    std::string eol;
};

struct IniEntry {
    std::string key;    // as written
    std::string value;  // blanks and one pair of quotes dropped, cut to the maximum length
    size_t line = 0;
};

struct IniSection {
    std::string name;
    size_t headerLine = 0;
    size_t lastContentLine = 0;  // last non-blank line of the section (the header when empty)
    std::vector<IniEntry> entries;
    std::unordered_map<std::string, size_t> firstByKey;  // lower-case key -> first entry
};

struct IniDoc {
    IniEncoding encoding = IniEncoding::Utf8;
    std::vector<IniLine> lines;
    std::vector<IniSection> sections;
    std::unordered_map<std::string, size_t> firstBySection;  // lower-case name -> first section
    std::string defaultEol = "\r\n";                          // as stored bytes

    const IniSection* Find(const std::string& section) const;
    const IniEntry* Find(const std::string& section, const std::string& key) const;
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

std::string CutToChars(const std::string& s, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

std::string ValueOf(std::string_view rawValue) {
    std::string_view t = TrimView(rawValue);
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front()) t = t.substr(1, t.size() - 2);
    std::string v(t);
    return CutToChars(v, kMaxValueChars);
}

const IniSection* IniDoc::Find(const std::string& section) const {
    auto it = firstBySection.find(Lower(Trim(section)));
    return it == firstBySection.end() ? nullptr : &sections[it->second];
}

const IniEntry* IniDoc::Find(const std::string& section, const std::string& key) const {
    const IniSection* s = Find(section);
    if (!s) return nullptr;
    auto it = s->firstByKey.find(Lower(Trim(key)));
    return it == s->firstByKey.end() ? nullptr : &s->entries[it->second];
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
        IniLine l;
        l.raw = std::string(body.substr(start, end - start));
        l.eol = std::string(body.substr(end, i + unit - end));
        if (!eolSeen) doc.defaultEol = l.eol, eolSeen = true;
        doc.lines.push_back(std::move(l));
        start = i + unit;
    }
    // An odd byte at the end of a UTF-16 file is half a character: it is no text and a rewrite
    // leaves it out (kept, it would shift every character written after it).
    if (start < usable) doc.lines.push_back({"", std::string(body.substr(start, usable - start)), ""});
    if (!eolSeen) doc.defaultEol = EncodeLine("\r\n", doc.encoding, cp);

    IniSection* cur = nullptr;
    for (size_t n = 0; n < doc.lines.size(); ++n) {
        IniLine& l = doc.lines[n];
        l.text = DecodeFileTextAs(l.raw, doc.encoding, cp);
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
        IniEntry e;
        e.key = Trim(t.substr(0, eq));
        e.value = eq == std::string::npos ? "" : ValueOf(t.substr(eq + 1));
        e.line = n;
        cur->entries.push_back(std::move(e));
        cur->firstByKey.emplace(Lower(cur->entries.back().key), cur->entries.size() - 1);
    }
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
    return e ? e->value : defaultValue;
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
        IniLine l{text, EncodeLine(text, doc.encoding, cp), eol};
        if (doc.encoding == IniEncoding::Ansi && DecodeFileTextAs(l.raw, doc.encoding, cp) != text) lost = true;
        return l;
    };
    auto serialise = [&]() {
        std::string out = Bom(doc.encoding);
        for (const IniLine& l : doc.lines) out += l.raw + l.eol;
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
            IniLine l = line(e->key + "=" + val);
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
        if (e.key == key) return true;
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
        auto it = s->firstByKey.find(Lower(s->entries[i].key));
        if (it != s->firstByKey.end() && it->second == i) out.push_back(s->entries[i].key);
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
