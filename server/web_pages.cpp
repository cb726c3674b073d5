#include "server/web_pages.h"

#include <cctype>
#include <set>

namespace cc::server {

namespace {

// The game's palette and type: the evening sky behind, cream cards with plum
// ink, amber for what can be pressed. Every text on its background keeps a
// contrast of 4.5:1 or more.
constexpr const char* kStyle = R"css(
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%}
body{margin:0;min-height:100vh;background:#1B1035 linear-gradient(#3A1E5C,#1B1035) fixed;color:#FFF8EC;font:16px/1.45 Inter,"DejaVu Sans",system-ui,sans-serif}
a{color:#FFB938}
a:focus-visible,input:focus-visible,button:focus-visible{outline:3px solid #FFFFFF;outline-offset:2px}
header,main{max-width:46rem;margin:0 auto;padding:0 1rem}
header{padding-top:1.25rem}
h1{margin:0;font-size:1.9rem;font-weight:800;color:#FFB938}
h1 a{color:inherit;text-decoration:none}
header p{margin:.2rem 0 1rem;color:#D9CCEB}
h2{font-size:1.25rem;margin:1.5rem 0 .5rem}
form{margin:0 0 1.25rem}
label{display:block;margin-bottom:.35rem;font-weight:600}
.cerca{display:flex;gap:.5rem}
input{flex:1;min-width:0;font:inherit;padding:.55rem .7rem;border:2px solid #E9DCC6;border-radius:.75rem;background:#FFF8EC;color:#2A1E3A}
button{font:inherit;font-weight:700;padding:.55rem 1.1rem;border:0;border-radius:.75rem;background:#FFB938 linear-gradient(#FFB938,#F29A1F);color:#2A1E3A;cursor:pointer}
table{width:100%;border-collapse:separate;border-spacing:0;table-layout:fixed;margin-bottom:1.5rem;color:#2A1E3A;border-radius:1rem;overflow:hidden;box-shadow:0 .3rem 1rem rgba(10,5,20,.45)}
table a{color:#4B2A7B;font-weight:600}
caption{text-align:left;font-weight:700;font-size:1.15rem;padding:.25rem 0 .5rem;color:#FFF8EC}
th,td{padding:.5rem .45rem;text-align:left;vertical-align:top}
thead th:first-child{border-top-left-radius:1rem}thead th:last-child{border-top-right-radius:1rem}
thead th{background:#4B2A7B;color:#FFF8EC;font-size:.85rem;text-transform:uppercase;letter-spacing:.03em}
tbody tr{background:#FFF8EC}
tbody tr:nth-child(even){background:#F3E8D6}
tbody th{font-weight:500;overflow-wrap:anywhere}
tr.trovato{background:#FFE3A8 !important;outline:3px solid #F29A1F;outline-offset:-3px}
.posto{width:4.2rem}
.num{width:6.5rem;text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}
.quiz{width:4.6rem}
.avviso{background:#4B2A7B;padding:.6rem .8rem;border-radius:.75rem}
dl{display:grid;grid-template-columns:max-content 1fr;gap:.4rem 1.2rem;font-size:1.1rem;background:#FFF8EC;color:#2A1E3A;padding:1rem 1.2rem;border-radius:1rem}
dt{color:#5B4B6E}dd{margin:0;font-weight:700;font-variant-numeric:tabular-nums}
.nome{overflow-wrap:anywhere}
@media (max-width:30rem){body{font-size:15px}th,td{padding:.45rem .3rem}.posto{width:3.9rem}.num{width:5.2rem}.quiz{width:3.4rem}thead th{font-size:.75rem}}
)css";

std::string head(std::string_view title) {
  return "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         escapeHtml(title) + "</title>\n<style>" + kStyle +
         "</style>\n</head>\n<body>\n<header><h1><a href=\"/classifica\">Cento Cubi</a></h1>"
         "<p>La classifica dei giocatori</p></header>\n<main>\n";
}
constexpr const char* kFoot = "</main>\n</body>\n</html>\n";

std::string playerLink(const RankedPlayer& p) {
  std::string name = p.name.empty() ? "(senza nome)" : p.name;
  return "<a href=\"/giocatore/" + escapeHtml(percentEncoded(p.id)) + "\">" + escapeHtml(name) + "</a>";
}

std::string bestCaption(size_t count) {
  if (count == 1) return "Il migliore";
  if (count == 100) return "I cento migliori";
  return "I migliori " + std::to_string(count);
}

std::string placeText(const RankedPlayer& p) { return p.place > 0 ? groupedNumber(p.place) : "&mdash;"; }

// A table of players with real header cells; `marked` rows get a frame.
std::string table(const std::string& caption, const std::vector<RankedPlayer>& rows,
                  const std::set<std::string>& marked = {}) {
  std::string out = "<table>\n<caption>" + escapeHtml(caption) +
                    "</caption>\n<thead><tr><th scope=\"col\" class=\"posto\">Posto</th><th scope=\"col\">Nome</th>"
                    "<th scope=\"col\" class=\"num\">Punti</th><th scope=\"col\" class=\"num quiz\">Quiz</th></tr>"
                    "</thead>\n<tbody>\n";
  for (auto& p : rows) {
    out += marked.count(p.id) ? "<tr class=\"trovato\">" : "<tr>";
    out += "<td class=\"posto\">" + placeText(p) + "</td><th scope=\"row\">" + playerLink(p) +
           "</th><td class=\"num\">" + groupedNumber(p.points) + "</td><td class=\"num quiz\">" +
           groupedNumber(p.quizzes) + "</td></tr>\n";
  }
  return out + "</tbody>\n</table>\n";
}

CloudValue playerJson(const RankedPlayer& p) {
  return {{"posto", p.place}, {"id", p.id}, {"nome", p.name}, {"punteggio", p.points}, {"cubi", p.quizzes}};
}

}  // namespace

std::string pageText(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 ? 4 : 1;
    std::string_view one = text.substr(i, n);
    const bool control =
        c < 0x20 || c == 0x7f || (c == 0xC2 && one.size() == 2 && static_cast<unsigned char>(one[1]) <= 0x9F);
    if (one.size() == n && isUtf8(one) && !control) {
      out += one;
      i += n;
    } else {
      out += kReplacement;
      i += 1;
    }
  }
  return out;
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  return out;
}

std::string groupedNumber(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -(n + 1) + uint64_t(1) : uint64_t(n));
  std::string out;
  for (size_t i = 0; i < digits.size(); i++) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

std::string percentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
      out += char(c);
    else
      out += {'%', kHex[c >> 4], kHex[c & 15]};
  }
  return out;
}

std::string leaderboardHtml(const std::vector<RankedPlayer>& best, const std::optional<NameSearch>& search) {
  std::string out = head(search ? "Cerca \u00ab" + search->name + "\u00bb \u2013 Classifica di Cento Cubi"
                                : "Classifica di Cento Cubi");
  out +=
      "<form role=\"search\" action=\"/classifica\" method=\"get\">\n"
      "<label for=\"nome\">Cerca un giocatore per nome</label>\n<div class=\"cerca\">"
      "<input id=\"nome\" name=\"nome\" type=\"search\" maxlength=\"64\" autocomplete=\"off\" value=\"" +
      escapeHtml(search ? search->name : "") + "\"><button type=\"submit\">Cerca</button></div>\n</form>\n";
  std::set<std::string> marked;
  if (search) {
    out += "<section aria-labelledby=\"ricerca\">\n<h2 id=\"ricerca\">Ricerca: \u00ab" + escapeHtml(search->name) +
           "\u00bb</h2>\n";
    if (!search->problem.empty())
      out += "<p class=\"avviso\" role=\"status\">" + escapeHtml(search->problem) + "</p>\n";
    else if (search->found.empty())
      out += "<p class=\"avviso\" role=\"status\">Nessun giocatore si chiama \u00ab" + escapeHtml(search->name) +
             "\u00bb.</p>\n";
    else
      out += table(search->found.size() == 1 ? "Un giocatore trovato"
                                             : std::to_string(search->found.size()) + " giocatori trovati",
                   search->found);
    out += "</section>\n";
    for (auto& p : search->found) marked.insert(p.id);
  }
  if (best.empty())
    out += "<p class=\"avviso\">La classifica \u00e8 ancora vuota.</p>\n";
  else
    out += table(bestCaption(best.size()), best, marked);
  return out + kFoot;
}

std::string playerHtml(const RankedPlayer& p) {
  std::string name = p.name.empty() ? "(senza nome)" : p.name;
  std::string out = head(name + " \u2013 Classifica di Cento Cubi");
  out += "<h2 class=\"nome\">" + escapeHtml(name) + "</h2>\n<dl>\n<dt>Posto</dt><dd>" +
         (p.place > 0 ? groupedNumber(p.place) : std::string("non in classifica")) + "</dd>\n<dt>Punti</dt><dd>" +
         groupedNumber(p.points) + "</dd>\n<dt>Quiz finiti</dt><dd>" + groupedNumber(p.quizzes) + "</dd>\n</dl>\n";
  out += "<p><a href=\"/classifica?nome=" + escapeHtml(percentEncoded(p.name)) + "\">Vedi in classifica</a></p>\n";
  return out + kFoot;
}

std::string noticeHtml(std::string_view message) {
  return head("Avviso \u2013 Classifica di Cento Cubi") + "<p class=\"avviso\" role=\"status\">" + escapeHtml(message) +
         "</p>\n<p><a href=\"/classifica\">Torna alla classifica</a></p>\n" + kFoot;
}

CloudValue leaderboardJson(const std::vector<RankedPlayer>& best, const std::optional<NameSearch>& search) {
  CloudValue out = {{"classifica", CloudValue::array()}};
  for (auto& p : best) out["classifica"].push_back(playerJson(p));
  if (search) {
    CloudValue found = CloudValue::array();
    for (auto& p : search->found) found.push_back(playerJson(p));
    out["ricerca"] = {{"nome", search->name}, {"giocatori", found}};
    if (!search->problem.empty()) out["ricerca"]["errore"] = search->problem;
  }
  return out;
}

}  // namespace cc::server
