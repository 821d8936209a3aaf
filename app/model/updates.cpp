/*
 * Fetches a feed of releases and picks the one to offer, if one is newer than the installed
 * version. check() drives this: the body is collected under a size limit, made valid UTF-8, parsed
 * by expat into a tree of nodes, turned into releases and filtered by version. The expat callbacks
 * share one Builder, whose stack of open nodes says where the next element or text belongs. The
 * functions that make HTML notes plain stand apart from that path and work on the text they are
 * given.
 */
#include "app/model/updates.h"

#include <charconv>
#include <memory>

#include <expat.h>

#include "core/http.h"
#include "core/strings.h"
#include "core/unicode.h"

#ifndef KAVRO_UPDATE_FEED
#define KAVRO_UPDATE_FEED ""
#endif
#ifndef KAVRO_WEB_DOMAIN
#define KAVRO_WEB_DOMAIN ""
#endif
#ifndef KAVRO_WEB_PAGE
#define KAVRO_WEB_PAGE ""
#endif
#ifndef KAVRO_UPDATE_KEY
#define KAVRO_UPDATE_KEY ""
#endif
#ifndef KAVRO_BUILD_VERSION
#define KAVRO_BUILD_VERSION KAVRO_VERSION
#endif

namespace updates {

namespace {

constexpr std::string_view kSparkle = "http://www.andymatuschak.org/xml-namespaces/sparkle";
// Expat joins a namespace and a local name with this byte.
constexpr char kSep = '\x01';
constexpr std::size_t kMaxFeed = 10 * 1024 * 1024;
// A feed is a few levels deep; deeper is refused.
constexpr std::size_t kDeepest = 64;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Gives a number only when the whole text is one: "+7" is 7, while "", "7a" and a value too large
// for 64 bits give nothing, and compare() then treats the part as text.
std::optional<std::uint64_t> unsigned_part(std::string_view s) {
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  auto [p, err] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (err != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::vector<std::string_view> version_parts(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // Runs one step past the end to close the last part. "1.2-3" gives 1, 2 and 3, and an empty
  // string gives one empty part.
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == '.' || s[i] == '-' || s[i] == ' ') {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so that is not matched again. from must not be
  // empty, or the loop would not end.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// The parsed document: elements with their names ("<ns>\x01<local>" or a
// bare local name), attributes, children and direct text.
struct Node {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::unique_ptr<Node>> children;
  std::string text;

  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Without recursion, however deep.
  ~Node() {
    // Each node's children move into this list before the node goes, so it is destroyed with none
    // left and no destructor call nests in another level by level.
    std::vector<std::unique_ptr<Node>> left = std::move(children);
    while (!left.empty()) {
      std::unique_ptr<Node> n = std::move(left.back());
      left.pop_back();
      for (auto& c : n->children) left.push_back(std::move(c));
      n->children.clear();
    }
  }
};

std::string_view local(std::string_view name) {
  auto at = name.rfind(kSep);
  return at == std::string_view::npos ? name : name.substr(at + 1);
}
bool sparkle(std::string_view name, std::string_view wanted) {
  return name.size() == kSparkle.size() + 1 + wanted.size() && name.starts_with(kSparkle) &&
         name[kSparkle.size()] == kSep && name.ends_with(wanted);
}

struct Builder {
  XML_Parser parser = nullptr;
  Node root;
  // The stack starts with root, a nameless holder whose child is the document element, so back()
  // is valid from the first callback on.
  std::vector<Node*> open{&root};
  bool doctype = false;
  bool too_deep = false;
};

void on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* b = static_cast<Builder*>(data);
  // root counts as one entry: an element at level 64 finds 64 open and is taken, one at level 65
  // finds 65 and stops the parser.
  if (b->open.size() > kDeepest) {
    b->too_deep = true;
    XML_StopParser(b->parser, XML_FALSE);
    return;
  }
  auto node = std::make_unique<Node>();
  node->name = name;
  for (int i = 0; attributes[i]; i += 2) node->attributes.emplace_back(attributes[i], attributes[i + 1]);
  // Taken before the move. The pointer stays good on the stack because the node itself is on the
  // heap, however the parent's vector grows.
  Node* raw = node.get();
  b->open.back()->children.push_back(std::move(node));
  b->open.push_back(raw);
}
void on_end(void* data, const XML_Char*) { static_cast<Builder*>(data)->open.pop_back(); }
// expat may deliver one run of text in several calls, so each call appends.
void on_text(void* data, const XML_Char* s, int len) {
  static_cast<Builder*>(data)->open.back()->text.append(s, static_cast<std::size_t>(len));
}
void on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto* b = static_cast<Builder*>(data);
  b->doctype = true;
}

const Node* child(const Node& n, const std::function<bool(std::string_view)>& wanted) {
  for (const auto& c : n.children)
    if (wanted(c->name)) return c.get();
  return nullptr;
}
const std::string* attribute(const Node& n, const std::function<bool(std::string_view)>& wanted) {
  for (const auto& [k, v] : n.attributes)
    if (wanted(k)) return &v;
  return nullptr;
}
auto by_local(std::string_view l) {
  return [l](std::string_view name) { return local(name) == l; };
}
auto by_sparkle(std::string_view l) {
  return [l](std::string_view name) { return sparkle(name, l); };
}

std::optional<std::string> trimmed_child(const Node& item, std::string_view l) {
  // An element that is present but empty gives an empty string, not nothing, so read_item() does
  // not turn to the enclosure's attribute then.
  if (const Node* n = child(item, by_sparkle(l))) return std::string(strings::trim(n->text));
  return std::nullopt;
}

std::optional<Release> read_item(const Node& item) {
  // An item that lacks its enclosure, version, url or signature is left out without an error, so
  // the other items of the feed still count. For both versions a child element goes before the
  // attribute of the same name.
  const Node* enclosure = child(item, by_local("enclosure"));
  if (!enclosure) return std::nullopt;
  Release r;
  if (auto v = trimmed_child(item, "version"))
    r.version = *v;
  else if (auto* a = attribute(*enclosure, by_sparkle("version")))
    r.version = *a;
  else
    return std::nullopt;
  const std::string* url = attribute(*enclosure, by_local("url"));
  const std::string* signature = attribute(*enclosure, by_sparkle("edSignature"));
  if (!url || !signature) return std::nullopt;
  r.url = *url;
  r.signature = *signature;
  if (auto s = trimmed_child(item, "shortVersionString"))
    r.short_version = *s;
  else if (auto* a = attribute(*enclosure, by_sparkle("shortVersionString")))
    r.short_version = *a;
  else
    r.short_version = r.version;
  r.minimum_system_version = trimmed_child(item, "minimumSystemVersion");
  if (auto* a = attribute(*enclosure, by_local("length"))) r.length = unsigned_part(*a).value_or(0);
  if (const Node* d = child(item, by_local("description"))) r.notes = d->text;
  return r;
}

// Every item, in document order.
void read_items(const Node& root, std::vector<Release>& out) {
  std::vector<const Node*> left;
  // The stack hands out the last pushed first, so children are pushed in reverse to come off in
  // document order. choose() depends on that order among equal versions.
  for (auto it = root.children.rbegin(); it != root.children.rend(); ++it) left.push_back(it->get());
  while (!left.empty()) {
    const Node* n = left.back();
    left.pop_back();
    if (local(n->name) == "item")
      if (auto r = read_item(*n)) out.push_back(std::move(*r));
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) left.push_back(it->get());
  }
}

std::string host_of(std::string_view url) {
  auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  url.remove_prefix(scheme + 3);
  // Of u@host:8443/a only host is left. The part up to the @ goes before the port is looked for,
  // since a password there may hold a colon. A bracketed address is kept as it stands, because its
  // own colons mark no port.
  url = url.substr(0, url.find_first_of("/?#"));
  if (auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
  if (!url.starts_with('[')) url = url.substr(0, url.find(':'));
  return std::string(url);
}

}  // namespace

const Build& build() {
  static const Build b{KAVRO_UPDATE_FEED, KAVRO_WEB_DOMAIN, KAVRO_WEB_PAGE, KAVRO_UPDATE_KEY};
  return b;
}

const char* build_version() { return KAVRO_BUILD_VERSION; }

std::strong_ordering compare(std::string_view a, std::string_view b) {
  auto pa = version_parts(a), pb = version_parts(b);
  for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    // A missing part reads as 0, so 1.2 equals 1.2.0. Two numbers compare by value, which puts
    // 1.10 above 1.9; if either is no number, both compare as bytes, and 10 is below 9b.
    std::string_view x = i < pa.size() ? pa[i] : "0", y = i < pb.size() ? pb[i] : "0";
    auto nx = unsigned_part(x), ny = unsigned_part(y);
    std::strong_ordering o = nx && ny ? *nx <=> *ny : x.compare(y) <=> 0;
    if (o != 0) return o;
  }
  return std::strong_ordering::equal;
}

std::string plain(std::string_view html) {
  std::string untagged;
  bool in_tag = false;
  for (char ch : html) {
    // A tag leaves a space, so that the words on its two sides, such as those around a line break,
    // do not run together.
    if (ch == '<') {
      in_tag = true;
      untagged += ' ';
    } else if (ch == '>') {
      in_tag = false;
    } else if (!in_tag) {
      untagged += ch;
    }
  }
  // Entities are decoded once the tags are gone, so an escaped angle bracket comes out as a
  // visible character and does not open a tag.
  for (auto [from, to] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                          {"&#39;", "'"}, {"&nbsp;", " "}})
    replace_all(untagged, from, to);
  std::string out;
  std::size_t i = 0;
  while (i < untagged.size()) {
    while (i < untagged.size() && is_space(untagged[i])) ++i;
    std::size_t start = i;
    while (i < untagged.size() && !is_space(untagged[i])) ++i;
    if (i > start) {
      if (!out.empty()) out += ' ';
      out.append(untagged, start, i - start);
    }
  }
  // Takes back the space a closing tag left before punctuation: a bold New with a full stop after
  // it is "New ." here and ends as "New.".
  for (auto [from, to] : {std::pair{" .", "."}, {" ,", ","}, {" :", ":"}}) replace_all(out, from, to);
  return out;
}

std::vector<std::pair<std::string, std::string>> notes(std::string_view html) {
  std::vector<std::string_view> pieces;
  for (auto at = html.find("<li>"); at != std::string_view::npos;) {
    std::string_view rest = html.substr(at + 4);
    auto next = rest.find("<li>");
    // A piece ends at its closing tag or, without one, where the next item begins. Text before the
    // first item belongs to no piece.
    std::string_view piece = rest.substr(0, next);
    pieces.push_back(piece.substr(0, piece.find("</li>")));
    at = next == std::string_view::npos ? next : at + 4 + next;
  }
  if (pieces.empty()) pieces.push_back(html);
  std::vector<std::pair<std::string, std::string>> out;
  for (std::string_view piece : pieces) {
    std::pair<std::string, std::string> row;
    auto open = piece.find("<b>");
    // The closing tag is looked for only after an opening one was found, as npos + 3 would wrap
    // round to 2.
    auto close = open == std::string_view::npos ? open : piece.find("</b>", open + 3);
    // Bold text is a lead only when nothing visible stands before it. A bold Speed followed by
    // "Faster start" gives the pair (Speed, Faster start); bold in mid-sentence stays in the text
    // and the lead is empty.
    if (close != std::string_view::npos && plain(piece.substr(0, open)).empty()) {
      row.first = plain(piece.substr(open + 3, close - open - 3));
      row.second = plain(piece.substr(close + 4));
    } else {
      row.second = plain(piece);
    }
    if (!row.first.empty() || !row.second.empty()) out.push_back(std::move(row));
  }
  return out;
}

Result<std::vector<Release>> releases(std::string_view xml) {
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreateNS("UTF-8", kSep),
                                                                       &XML_ParserFree);
  if (!parser) return Error("the XML parser could not start");
  Builder b;
  b.parser = parser.get();
  XML_SetUserData(parser.get(), &b);
  XML_SetElementHandler(parser.get(), on_start, on_end);
  XML_SetCharacterDataHandler(parser.get(), on_text);
  XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);
  // No external entities, no parameter entities.
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  std::size_t at = 0;
  bool ok = true;
  do {
    // XML_Parse takes its length as an int, so the text goes in by pieces of at most 1 MiB, the
    // last marked final: 2.5 MiB makes three calls. Empty text still gets one call, in which expat
    // reports the missing document.
    std::size_t n = std::min<std::size_t>(xml.size() - at, 1 << 20);
    ok = XML_Parse(parser.get(), xml.data() + at, static_cast<int>(n), at + n == xml.size()) == XML_STATUS_OK;
    at += n;
    if (b.doctype) return Error("a document type declaration is not allowed");
    // Tested before ok, because the stop in on_start() makes XML_Parse fail too, and expat's own
    // message would hide the reason.
    if (b.too_deep)
      return Error::msg("line {}: the elements are nested deeper than {}", XML_GetCurrentLineNumber(parser.get()),
                        kDeepest);
  } while (ok && at < xml.size());
  if (!ok)
    return Error::msg("line {}: {}", XML_GetCurrentLineNumber(parser.get()),
                      XML_ErrorString(XML_GetErrorCode(parser.get())));
  std::vector<Release> out;
  read_items(b.root, out);
  return out;
}

std::optional<Release> choose(const std::vector<Release>& all, std::string_view installed,
                              const std::optional<std::string>& system) {
  const Release* best = nullptr;
  for (const Release& r : all) {
    if (compare(r.version, installed) != std::strong_ordering::greater) continue;
    if (system && r.minimum_system_version && compare(*system, *r.minimum_system_version) < 0) continue;
    // An equal version replaces the one kept, so with 1.0 installed, a feed of 1.2, 1.3 and 1.3
    // gives the last item.
    if (!best || compare(best->version, r.version) != std::strong_ordering::greater) best = &r;
  }
  if (!best) return std::nullopt;
  return *best;
}

std::string feed_address(const std::optional<std::string>& preference, const Build& b) {
  return preference && !preference->empty() ? *preference : b.feed;
}

std::string domain(const Build& b, std::string_view feed) {
  if (!b.domain.empty()) return b.domain;
  std::string host = host_of(feed);
  return host.empty() ? "the update server" : host;
}

Result<std::optional<Release>> check(const CheckInput& in) {
  if (in.feed.empty()) return Error("no update feed is set");
  http::Request request;
  request.url = in.feed;
  request.timeout = in.timeout;
  request.ca_file = in.ca_file;
  std::string body;
  bool too_long = false;
  http::BodySink sink;
  sink.abort_reason = fmt::format("the list is larger than {} bytes", kMaxFeed);
  sink.chunk = [&](const http::Head& head, std::string_view piece) {
    // The body of an error answer is dropped while the transfer goes on, so the status can be
    // reported below.
    if (head.status >= 400) return true;
    // Tested before the append, so body does not pass the limit, and exactly kMaxFeed bytes still
    // fit. The negated assignment sets the flag and returns false in one step.
    if (body.size() + piece.size() > kMaxFeed) return !(too_long = true);
    body.append(piece);
    return true;
  };
  auto got = http::fetch(request, sink);
  // An aborted body and a broken connection both make the fetch fail. The flag tells them apart,
  // so an oversized list is not reported as a server out of reach.
  if (!got && too_long) return std::move(got.error()).context("reading the list of versions");
  if (!got) return std::move(got.error()).context("{} could not be reached", in.domain);
  if (got->status >= 400)
    return Error::msg("the server answered {} {}", got->status, http::reason_phrase(got->status))
        .context("{} could not be reached", in.domain);
  // The parser is told to expect UTF-8 and fails on bytes that are not, so they are mended first.
  std::string text = unicode::to_valid_utf8(body);
  auto all = TRY(releases(text).context("the list of versions is not XML"));
  // There is no system version to compare minimums with here.
  return choose(all, in.installed.version, std::nullopt);
}

}  // namespace updates
