/*
 * Reads an XML property list in one pass and builds a tree of Value from it. parse() hands the
 * text to a Reader, whose document() steps over the prolog and calls value(), which reads one
 * opening tag and picks the handling by its name, calling itself for what a dict or array holds.
 * The methods share one position, p_, which only moves forward, so they must be called in the
 * order of the text. An error names the line at which p_ then stands. date_text() goes the other
 * way, for dates alone.
 */
#include "core/plist.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "core/moment.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace plist {
namespace {

// Each nested dict or array is a further recursive call of value(), so this bounds the stack that
// deeply nested input can use. The outermost value has depth 0.
constexpr int kMaxDepth = 512;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Tag {
  std::string name;
  bool closing = false;
  bool empty = false;  // <name/>
};

// Holds a view of the text, not a copy, so the text must outlive the Reader. The values it returns
// own their strings and do not depend on it.
class Reader {
 public:
  explicit Reader(std::string_view xml) : s_(xml) {}

  Result<Value> document() {
    TRY(skip_misc());
    if (s_.substr(p_, 7) == "<plist>" || s_.substr(p_, 7) == "<plist ") {
      Tag open = TRY(tag());
      if (open.empty) return fail("an empty <plist>");
      Value v = TRY(value(0));
      TRY(skip_misc());
      Tag close = TRY(tag());
      if (!close.closing || close.name != "plist") return fail("</plist> expected");
      TRY(skip_misc());
      if (p_ != s_.size()) return fail("text after </plist>");
      return v;
    }
    Value v = TRY(value(0));
    TRY(skip_misc());
    if (p_ != s_.size()) return fail("text after the value");
    return v;
  }

 private:
  Error fail(std::string_view what) const {
    // Lines are counted only when an error is made. An unterminated comment is reported at the
    // line where it begins, because p_ moves past it only after its end is found.
    int line = 1;
    for (std::size_t i = 0; i < p_ && i < s_.size(); ++i)
      if (s_[i] == '\n') ++line;
    return Error::msg("{} at line {}", what, line);
  }

  bool starts(std::string_view w) const { return s_.substr(p_, w.size()) == w; }

  // White space, comments, processing instructions and the document type.
  Result<> skip_misc() {
    for (;;) {
      while (p_ < s_.size() && is_space(s_[p_])) ++p_;
      if (starts("<?")) {
        auto e = s_.find("?>", p_ + 2);
        if (e == std::string_view::npos) return fail("an unterminated <?");
        p_ = e + 2;
      } else if (starts("<!--")) {
        auto e = s_.find("-->", p_ + 4);
        if (e == std::string_view::npos) return fail("an unterminated comment");
        p_ = e + 3;
      } else if (starts("<!DOCTYPE")) {
        // An internal subset in square brackets holds declarations that end in > themselves, so
        // only a > outside the brackets ends the document type.
        int brackets = 0;
        std::size_t i = p_ + 9;
        for (; i < s_.size(); ++i) {
          if (s_[i] == '[') ++brackets;
          else if (s_[i] == ']') --brackets;
          else if (s_[i] == '>' && brackets <= 0) break;
        }
        if (i >= s_.size()) return fail("an unterminated <!DOCTYPE");
        p_ = i + 1;
      } else {
        return {};
      }
    }
  }

  Result<Tag> tag() {
    if (p_ >= s_.size() || s_[p_] != '<') return fail("a tag expected");
    ++p_;
    Tag t;
    if (p_ < s_.size() && s_[p_] == '/') {
      t.closing = true;
      ++p_;
    }
    std::size_t start = p_;
    while (p_ < s_.size() && !is_space(s_[p_]) && s_[p_] != '>' && s_[p_] != '/') ++p_;
    t.name = std::string(s_.substr(start, p_ - start));
    if (t.name.empty()) return fail("a tag without a name");
    // Attributes are skipped, quoted values included.
    char quote = 0;
    for (; p_ < s_.size(); ++p_) {
      char c = s_[p_];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        // The name loop stops at the slash and this loop passes over it, so an empty element shows
        // only by looking back one character from the >.
        if (p_ > 0 && s_[p_ - 1] == '/') t.empty = true;
        ++p_;
        return t;
      }
    }
    return fail("an unterminated tag");
  }

  // Character data up to the closing tag of `name`, entities decoded.
  Result<std::string> text(const std::string& name) {
    std::string out;
    for (;;) {
      if (p_ >= s_.size()) return fail(fmt::format("</{}> expected", name));
      char c = s_[p_];
      if (starts("<![CDATA[")) {
        auto e = s_.find("]]>", p_ + 9);
        if (e == std::string_view::npos) return fail("an unterminated CDATA section");
        // Taken byte for byte: entities are not decoded inside CDATA. The 9 is the length of the
        // opening mark.
        out.append(s_.substr(p_ + 9, e - p_ - 9));
        p_ = e + 3;
      } else if (starts("<!--")) {
        auto e = s_.find("-->", p_ + 4);
        if (e == std::string_view::npos) return fail("an unterminated comment");
        p_ = e + 3;
      } else if (c == '<') {
        Tag t = TRY(tag());
        if (!t.closing || t.name != name) return fail(fmt::format("</{}> expected", name));
        return out;
      } else if (c == '&') {
        auto e = s_.find(';', p_);
        // At most 11 characters may stand between & and the semicolon, which keeps a stray & from
        // being paired with a distant one.
        if (e == std::string_view::npos || e - p_ > 12) return fail("a bad entity");
        std::string_view ent = s_.substr(p_ + 1, e - p_ - 1);
        if (ent == "lt") out += '<';
        else if (ent == "gt") out += '>';
        else if (ent == "amp") out += '&';
        else if (ent == "quot") out += '"';
        else if (ent == "apos") out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
          bool hex = ent[1] == 'x' || ent[1] == 'X';
          std::string digits(ent.substr(hex ? 2 : 1));
          if (digits.empty()) return fail("a bad character reference");
          char* end = nullptr;
          unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
          // Surrogates, D800 to DFFF, are no characters of their own and have no UTF-8 form. For
          // &#x41; the digits are 41 in base 16, which appends A.
          if (*end != 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return fail("a bad character reference");
          unicode::append(out, char32_t(code));
        } else {
          return fail("an unknown entity");
        }
        p_ = e + 1;
      } else {
        out += c;
        ++p_;
      }
    }
  }

  Result<std::string> content(const Tag& t) {
    if (t.empty) return std::string();
    return text(t.name);
  }

  Result<Value> value(int depth) {
    if (depth > kMaxDepth) return fail("values nested too deeply");
    TRY(skip_misc());
    Tag t = TRY(tag());
    if (t.closing) return fail(fmt::format("a value expected, not </{}>", t.name));
    const std::string& n = t.name;
    if (n == "dict") {
      Dict d;
      if (t.empty) return Value{std::move(d)};
      for (;;) {
        TRY(skip_misc());
        Tag k = TRY(tag());
        if (k.closing && k.name == "dict") return Value{std::move(d)};
        if (k.closing || k.name != "key") return fail("<key> expected in <dict>");
        std::string key = TRY(content(k));
        Value v = TRY(value(depth + 1));
        // Repeated keys are kept as separate entries; nothing here merges them.
        d.push_back({std::move(key), std::move(v)});
      }
    }
    if (n == "array") {
      Array a;
      if (t.empty) return Value{std::move(a)};
      for (;;) {
        TRY(skip_misc());
        // Looks ahead without moving p_, because value() has to read the opening tag of the next
        // element itself.
        if (starts("</")) {
          Tag c = TRY(tag());
          if (c.name != "array") return fail("</array> expected");
          return Value{std::move(a)};
        }
        a.push_back(TRY(value(depth + 1)));
      }
    }
    if (n == "true" || n == "false") {
      std::string body = TRY(content(t));
      if (!strings::trim(body).empty()) return fail(fmt::format("text inside <{}>", n));
      return Value{n == "true"};
    }
    if (n == "string") return Value{TRY(content(t))};
    if (n == "integer") return integer(TRY(content(t)));
    if (n == "real") return real(TRY(content(t)));
    if (n == "date") return date(TRY(content(t)));
    if (n == "data") return data(TRY(content(t)));
    return fail(fmt::format("an unknown value <{}>", n));
  }

  Result<Value> integer(const std::string& body) {
    std::string_view s = strings::trim(body);
    bool neg = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
      neg = s[0] == '-';
      s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
      base = 16;
      s.remove_prefix(2);
    }
    if (s.empty()) return fail("an empty <integer>");
    // Magnitude with overflow tracking.
    unsigned __int128 mag = 0;
    bool overflow = false;
    for (char c : s) {
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return fail("a bad <integer>");
      // mag is at most 2^64 - 1 before each step, so times 16 plus 15 stays well inside 128 bits.
      // After an overflow the remaining digits are still checked but no longer added.
      if (!overflow) {
        mag = mag * base + d;
        if (mag > (unsigned __int128)std::numeric_limits<std::uint64_t>::max()) overflow = true;
      }
    }
    Integer i;
    const auto imax = (unsigned __int128)std::numeric_limits<std::int64_t>::max();
    if (overflow) {
      i.fits = Integer::Fits::Neither;
    } else if (neg) {
      // 2^63 does not fit a positive int64, so -9223372036854775808 is set directly as the minimum
      // instead of being negated; one lower is Neither.
      if (mag <= imax + 1) i.i = mag == imax + 1 ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(mag);
      else i.fits = Integer::Fits::Neither;
    } else if (mag <= imax) {
      i.i = std::int64_t(mag);
    } else {
      // From 9223372036854775808 to 18446744073709551615 only the unsigned field can hold the
      // value; one more has set overflow above and gives Neither.
      i.fits = Integer::Fits::Unsigned;
      i.u = std::uint64_t(mag);
    }
    return Value{i};
  }

  Result<Value> real(const std::string& body) {
    std::string s(strings::trim(body));
    std::string lower = strings::ascii_lower(s);
    if (lower == "nan") return Value{std::numeric_limits<double>::quiet_NaN()};
    if (lower == "inf" || lower == "+inf" || lower == "infinity" || lower == "+infinity")
      return Value{std::numeric_limits<double>::infinity()};
    if (lower == "-inf" || lower == "-infinity") return Value{-std::numeric_limits<double>::infinity()};
    if (s.empty()) return fail("an empty <real>");
    errno = 0;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so 1.5x leaves end at the x and is
    // refused.
    if (*end != 0) return fail("a bad <real>");
    return Value{d};
  }

  Result<Value> date(const std::string& body) {
    std::string_view s = strings::trim(body);
    // YYYY-MM-DDTHH:MM:SSZ
    auto num = [&](std::size_t at, std::size_t len, int& out) {
      if (at + len > s.size()) return false;
      out = 0;
      for (std::size_t i = at; i < at + len; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
      }
      return true;
    };
    int y, mo, d, h, mi, se;
    // The length is tested first, which makes the fixed indexes that follow valid.
    if (s.size() != 20 || !num(0, 4, y) || s[4] != '-' || !num(5, 2, mo) || s[7] != '-' ||
        !num(8, 2, d) || s[10] != 'T' || !num(11, 2, h) || s[13] != ':' || !num(14, 2, mi) ||
        s[16] != ':' || !num(17, 2, se) || s[19] != 'Z' || mo < 1 || mo > 12 || d < 1 || d > 31 ||
        h > 23 || mi > 59 || se > 60)
      return fail("a bad <date>");
    Date out;
    // 1970-01-02T03:04:05Z gives 86400 + 10800 + 240 + 5 = 97445. A second of 60 comes out as the
    // first second of the next minute.
    out.seconds = moment::days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se;
    return Value{out};
  }

  Result<Value> data(const std::string& body) {
    auto sextet = [](char c) -> int {
      if (c >= 'A' && c <= 'Z') return c - 'A';
      if (c >= 'a' && c <= 'z') return c - 'a' + 26;
      if (c >= '0' && c <= '9') return c - '0' + 52;
      if (c == '+') return 62;
      if (c == '/') return 63;
      return -1;
    };
    Data out;
    unsigned buf = 0;
    int bits = 0;
    for (char c : body) {
      // Padding carries no bits and is skipped like white space; bits left over at the end are
      // dropped.
      if (is_space(c) || c == '=') continue;
      int v = sextet(c);
      if (v < 0) return fail("bad base64 in <data>");
      buf = (buf << 6) | unsigned(v);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        // For TWFu the first two letters, 19 and 22, give 12 bits: the upper eight are 4D, the
        // letter M, and four stay for the next byte. Bits already used remain in buf above these
        // and are masked off.
        out.bytes += char((buf >> bits) & 0xFF);
      }
    }
    return Value{std::move(out)};
  }

  std::string_view s_;
  std::size_t p_ = 0;
};

}  // namespace

Result<Value> parse(std::string_view xml) {
  Reader r(xml);
  return r.document();
}

std::string date_text(const Date& d) {
  std::int64_t days = d.seconds / 86400;
  std::int64_t rem = d.seconds % 86400;
  // Division rounds towards zero, so a time before 1970 has to borrow a day: -1 gives day 0 and
  // rem -1, which becomes day -1 and rem 86399, that is 1969-12-31T23:59:59Z.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  moment::Date c = moment::civil_from_days(days);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", c.year, c.month, c.day, rem / 3600, (rem / 60) % 60,
                     rem % 60);
}

}  // namespace plist
