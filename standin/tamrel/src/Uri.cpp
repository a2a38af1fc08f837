/*
 * Splits a URI text into its parts, checks the characters of each and joins them again on request.
 * The constructor does all the parsing: it takes the scheme first, then cuts fragment and query
 * off the end, and last divides the remainder into authority and path. Parts are stored as
 * written, percent escapes included, except that the scheme is lowercased and the port becomes a
 * number. The has flags tell an empty part from an absent one, which the joining methods need to
 * put separators back. Text that breaks a rule ends in InvalidArgument.
 */
#include <tamrel/AccessFactory.h>
#include <tamrel/Error.h>

#include <cstdint>
#include <string>

namespace tamrel {

namespace {

// Plain ranges do not depend on the locale, and a negative char from a non-ASCII byte simply fails
// them.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

// The text as a message shows it. Text that does not parse cannot be split into its parts, so
// whatever may be user information is left out: everything from the authority's "//" (without
// one, from the first ':', or else from the start) up to the last '@', since a password may
// hold '@', '/', '?' or '#' itself. An '@' of the path or query may take more with it; no
// credentials ever stay.
std::string shown(const std::string& text) {
  const size_t at = text.rfind('@');
  if (at == std::string::npos) return text;
  size_t from = text.find("//");
  if (from != std::string::npos && from < at) {
    from += 2;
  } else {
    from = text.find(':');
    from = from != std::string::npos && from < at ? from + 1 : 0;
  }
  return text.substr(0, from) + text.substr(at + 1);
}

[[noreturn]] void malformed(const std::string& text, const char* why) {
  throw InvalidArgument("malformed URI '" + shown(text) + "': " + why);
}

// Checks that part holds only unreserved characters, sub-delimiters, percent escapes of two hex
// digits and the characters of extra.
void checkPart(const std::string& text, const std::string& part, const char* extra, const char* what) {
  for (size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (c == '%') {
      // Both digits must lie inside the part: in "a%4" the '%' is at 1 and 1 + 2 reaches the size
      // 3, so it is refused, while "a%41" passes.
      if (i + 2 >= part.size() || !isHex(part[i + 1]) || !isHex(part[i + 2])) malformed(text, "bad percent escape");
      i += 2;
      continue;
    }
    if (isUnreserved(c) || isSubDelim(c)) continue;
    bool allowed = false;
    // The loop stops at the terminator of extra, so a NUL inside part never counts as allowed.
    for (const char* e = extra; *e; ++e) allowed = allowed || (c == *e);
    if (!allowed) malformed(text, what);
  }
}

// Moves what follows the first separator in rest into part; whether there was one.
bool splitOff(std::string& rest, char separator, std::string& part) {
  // Without a separator both rest and part stay unchanged.
  const size_t at = rest.find(separator);
  if (at == std::string::npos) return false;
  part = rest.substr(at + 1);
  rest.resize(at);
  return true;
}

}  // namespace

Uri::Uri(const std::string& text) {
  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
  const size_t colon = text.find(':');
  // A colon after position 0 also proves that text[0] exists for the next check.
  if (colon == std::string::npos || colon == 0) malformed(text, "no scheme");
  if (!isAlpha(text[0])) malformed(text, "bad scheme");
  for (size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    if (!(isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.')) malformed(text, "bad scheme");
    // Lowercasing here lets port() compare with "http" and "https" directly, so "HTTP:" gets the
    // same default.
    scheme_ += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }

  std::string rest = text.substr(colon + 1);
  // The fragment goes first because it may hold a '?'. "a:b#c?d" has the fragment "c?d" and no
  // query; cutting at '?' first would make "d" a query.
  hasFragment_ = splitOff(rest, '#', fragment_);
  checkPart(text, fragment_, ":@/?", "bad character in fragment");
  hasQuery_ = splitOff(rest, '?', query_);
  checkPart(text, query_, ":@/?", "bad character in query");

  // Query and fragment are already gone, so a '/' or '@' inside them cannot be taken for part of
  // the authority.
  if (rest.compare(0, 2, "//") == 0) {
    hasAuthority_ = true;
    const size_t slash = rest.find('/', 2);
    // In "//h:80/p" the slash is at 6, which gives the four characters "h:80" and the path "/p".
    std::string authority = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    path_ = slash == std::string::npos ? std::string() : rest.substr(slash);

    // Cutting at the last '@' leaves an earlier one in the user info, where checkPart refuses it
    // because only ':' is extra there.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) {
      hasUserInfo_ = true;
      userInfo_ = authority.substr(0, at);
      authority.erase(0, at + 1);
      checkPart(text, userInfo_, ":", "bad character in user info");
    }
    std::string port;
    // An IP literal holds colons itself, so the port may only be looked for after the closing
    // bracket.
    if (!authority.empty() && authority[0] == '[') {
      // IP literal: "[" hex digits, ':' and '.' "]"
      const size_t close = authority.find(']');
      if (close == std::string::npos || close == 1) malformed(text, "bad IP literal");
      for (size_t i = 1; i < close; ++i) {
        const char c = authority[i];
        if (!(isHex(c) || c == ':' || c == '.')) malformed(text, "bad IP literal");
      }
      host_ = authority.substr(0, close + 1);
      const std::string after = authority.substr(close + 1);
      if (!after.empty()) {
        if (after[0] != ':') malformed(text, "bad IP literal");
        hasPort_ = true;
        port = after.substr(1);
      }
    } else {
      const size_t portColon = authority.find(':');
      host_ = authority.substr(0, portColon);
      if (portColon != std::string::npos) {
        hasPort_ = true;
        port = authority.substr(portColon + 1);
      }
      checkPart(text, host_, "", "bad character in host");
    }
    if (hasPort_) {
      // Five digits at most keep value at or below 99999, so it cannot overflow before the range
      // check. "00080" is accepted as 80, and a colon with nothing after it is refused.
      if (port.empty() || port.size() > 5) malformed(text, "bad port");
      uint32_t value = 0;
      for (const char c : port) {
        if (!isDigit(c)) malformed(text, "bad port");
        value = value * 10 + static_cast<uint32_t>(c - '0');
      }
      if (value > 65535) malformed(text, "bad port");
      port_ = static_cast<uint16_t>(value);
    }
  } else {
    // Without "//" everything left is path: "mailto:a@b" has the path "a@b" and no user info.
    path_ = rest;
  }
  checkPart(text, path_, ":@/", "bad character in path");
}

Uri::Uri(const Uri& other) = default;
Uri::Uri(Uri&& other) noexcept = default;
Uri& Uri::operator=(const Uri& other) = default;
Uri& Uri::operator=(Uri&& other) noexcept = default;
Uri::~Uri() = default;

std::string Uri::scheme() const { return scheme_; }

// The port is written from its number, so leading zeros are lost: "h:0080" comes back as "h:80".
std::string Uri::authority() const {
  if (!hasAuthority_) return std::string();
  std::string text;
  if (hasUserInfo_) text += userInfo_ + "@";
  text += host_;
  if (hasPort_) text += ":" + std::to_string(port_);
  return text;
}

std::string Uri::host() const { return host_; }

// 0 means that no port was given and the scheme has no default here, but an explicit port 0
// returns the same.
uint16_t Uri::port() const {
  if (hasPort_) return port_;
  if (scheme_ == "http") return 80;
  if (scheme_ == "https") return 443;
  return 0;
}

std::string Uri::userInfo() const { return userInfo_; }
std::string Uri::path() const { return path_; }
std::string Uri::query() const { return query_; }

std::string Uri::pathAndQuery() const { return hasQuery_ ? path_ + "?" + query_ : path_; }

// Going by the flags keeps empty parts: "a:b?" comes back with its '?', though query() is empty.
std::string Uri::toString() const {
  std::string text = scheme_ + ":";
  if (hasAuthority_) text += "//" + authority();
  text += pathAndQuery();
  if (hasFragment_) text += "#" + fragment_;
  return text;
}

}  // namespace tamrel
