// The page's own help, the program's help texts as text that reflows, and the
// lookup lists as tables and lists of links.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/cp865.h"
#include "web/folder.h"
#include "web/html.h"
#include "web/pages.h"
#include "web/query.h"

namespace web {
namespace {

// The result is a view into the caller's text, which must outlive it. A '\r' left at the end of a
// line goes too; otherwise a blank line would hold one character and not count as blank.
std::string_view trimmed_right(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// Only blanks count: a line that begins with a tab has indent 0 and is treated as text at the
// margin. The result is never more than the line's length, so callers may use it as a position for
// substr and compare.
std::size_t indent_of(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ')
        ++n;
    return n;
}

// A line of '=' or '-' alone (and blanks): the underline of a heading, or the
// ruler below a table's heading.
bool is_rule(std::string_view line) {
    // Trimming comes first so that blanks at the end do not count towards the three characters
    // needed. "---" and "=== ===" are rules, "--" is not, and an empty line is none either, since
    // 0 is less than 3.
    line = trimmed_right(line);
    const std::size_t start = indent_of(line);
    if (line.size() - start < 3) return false;
    for (std::size_t i = start; i < line.size(); ++i)
        if (line[i] != '=' && line[i] != '-' && line[i] != ' ') return false;
    return true;
}

// Where a line's first run of two or more blanks after from begins, or npos.
std::size_t gap_after(std::string_view line, std::size_t from) {
    const std::size_t at = line.find("  ", from);
    return at;
}

// The columns of a line: its text cut at every run of two or more blanks.
std::vector<std::string_view> columns_of(std::string_view line) {
    // The cells are views into the line. "  DSB   De Danske  Statsbaner" starts at 2 and gives
    // "DSB", "De Danske" and "Statsbaner": a single blank stays inside its cell. Because the line
    // is trimmed, no empty cell comes last, and a blank line gives no cells at all, so a caller
    // must know that a line has text before it takes cell 0.
    std::vector<std::string_view> cells;
    line = trimmed_right(line);
    std::size_t pos = indent_of(line);
    while (pos < line.size()) {
        std::size_t end = gap_after(line, pos);
        if (end == std::string_view::npos) end = line.size();
        cells.push_back(line.substr(pos, end - pos));
        pos = end;
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
    }
    return cells;
}

// Lines joined as one text: the line breaks of a file are no breaks of the page.
void append_joined(std::string& out, const std::vector<std::string_view>& parts) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += ' ';
        append_cp865_html(out, parts[i]);
    }
}

enum class Block { Paragraph, Bullets, Numbers, Keys, Screen };

// What an indented line begins: a bullet ("- "), a number ("1. "), a key and
// its meaning in two columns, or a line of a screen shown as it stands. text
// is where the item's text (the meaning, for a key) begins. key_column, when
// not 0, is where the meanings of the keys above begin: a key as long as its
// column leaves one blank before its meaning.
Block kind_of(std::string_view line, std::size_t& text, std::size_t key_column = 0) {
    // The order of the tests decides the kind: "- Gem  filen" also has a gap of two blanks, but is
    // a bullet because that test comes before the one for keys. Screen is what is left when
    // nothing else fits. The line must be trimmed at the right, so that text always follows a gap.
    const std::size_t start = indent_of(line);
    // After "  F1   Hjælp" the key column is 7. In "  Ctrl Slut" position 6 is a blank and
    // position 7 is not, so it is a key as well, though it has no gap; without this test it would
    // be a screen line and end the list. The comparison with start + 1 asks for at least one
    // character of key before that blank.
    if (key_column > start + 1 && key_column < line.size() && line[key_column - 1] == ' ' &&
        line[key_column] != ' ') {
        text = key_column;
        return Block::Keys;
    }
    if (line.compare(start, 2, "- ") == 0) {
        text = start + 2;
        return Block::Bullets;
    }
    std::size_t d = start;
    while (d < line.size() && line[d] >= '0' && line[d] <= '9')
        ++d;
    // At least one digit is required, then a full stop and a blank. In "  12. Tekst" start is 2, d
    // ends at 4 and text becomes 6.
    if (d > start && line.compare(d, 2, ". ") == 0) {
        text = d + 2;
        while (text < line.size() && line[text] == ' ')
            ++text;
        return Block::Numbers;
    }
    const std::size_t gap = gap_after(line, start);
    if (gap != std::string_view::npos) {
        text = gap;
        while (text < line.size() && line[text] == ' ')
            ++text;
        return Block::Keys;
    }
    text = start;
    return Block::Screen;
}

void append_heading(std::string& out, int level, std::string_view text) {
    // The level is written as one digit, and HTML has no heading below h6, so greater levels
    // become 6.
    const char digit = static_cast<char>('0' + (level > 6 ? 6 : level));
    out += "<h";
    out += digit;
    out += '>';
    append_cp865_html(out, text);
    out += "</h";
    out += digit;
    out += ">\n";
}

} // namespace

// Goes through the lines once, and at each round the line at i decides what is written: nothing, a
// heading, a paragraph or a list with all its items. Each branch must move i forward by at least
// one line, or the loop would not end.
void append_reflowed(std::string& out, const std::vector<std::string>& file_lines,
                     int first_heading) {
    // These are views into file_lines, not copies. They are trimmed once here, which lets blank()
    // test for an empty line and gives kind_of the trimmed line it needs.
    std::vector<std::string_view> lines;
    lines.reserve(file_lines.size());
    for (const std::string& l : file_lines)
        lines.push_back(trimmed_right(l));
    const std::size_t n = lines.size();
    auto blank = [&](std::size_t i) { return lines[i].empty(); };
    // A heading is a line at the margin with a rule directly below. The test of i + 1 < n comes
    // first, since it guards the look at the next line; the last line of a text is therefore never
    // a heading.
    auto heading_at = [&](std::size_t i) {
        return i + 1 < n && !blank(i) && indent_of(lines[i]) == 0 && is_rule(lines[i + 1]) &&
               !is_rule(lines[i]);
    };
    for (std::size_t i = 0; i < n;) {
        if (blank(i) || is_rule(lines[i])) {
            ++i;
            continue;
        }
        if (heading_at(i)) {
            // The last character of the underline chooses the level. With first_heading 2, a line
            // above "=====" becomes h2 and a line above "-----" becomes h3.
            const bool major = trimmed_right(lines[i + 1]).back() == '=';
            append_heading(out, major ? first_heading : first_heading + 1, lines[i]);
            // The underline is passed over together with its heading.
            i += 2;
            continue;
        }
        if (indent_of(lines[i]) == 0) {
            std::vector<std::string_view> parts;
            // A paragraph also ends at a heading or an indented line that follows without a blank
            // line between. The first line has already passed all these tests, so at least one
            // line is taken.
            while (i < n && !blank(i) && indent_of(lines[i]) == 0 && !heading_at(i) &&
                   !is_rule(lines[i]))
                parts.push_back(lines[i++]);
            out += "<p>";
            append_joined(out, parts);
            out += "</p>\n";
            continue;
        }
        // Indented lines: items of one kind in a row, each with the lines
        // indented to its text as its own.
        std::size_t text = 0;
        // The first line alone decides which element is opened. No key column is known yet, so a
        // list of keys can only begin at a line with a gap of two blanks.
        const Block kind = kind_of(lines[i], text);
        const char* open = kind == Block::Bullets   ? "<ul>\n"
                           : kind == Block::Numbers ? "<ol>\n"
                           : kind == Block::Keys    ? "<dl class=\"taster\">\n"
                                                    : "<p class=\"skaerm\">";
        const char* close = kind == Block::Bullets   ? "</ul>\n"
                            : kind == Block::Numbers ? "</ol>\n"
                            : kind == Block::Keys    ? "</dl>\n"
                                                     : "</p>\n";
        out += open;
        bool first_screen_line = true;
        // The first key's meaning sets the column for the whole list. That first line passes the
        // test in the loop again, with the same kind, so the loop always takes at least one line.
        const std::size_t key_column = kind == Block::Keys ? text : 0;
        while (i < n && !blank(i) && indent_of(lines[i]) > 0) {
            std::size_t item_text = 0;
            // A line of another kind ends the list but is not used up: i stays on it, and the
            // outer loop opens a new element for it.
            if (kind_of(lines[i], item_text, key_column) != kind) break;
            const std::size_t item_indent = indent_of(lines[i]);
            if (kind == Block::Screen) {
                // Screen lines keep their line breaks but lose their indent; the break goes
                // between lines, not after the last.
                if (!first_screen_line) out += "<br>";
                first_screen_line = false;
                append_cp865_html(out, lines[i].substr(item_indent));
                ++i;
                continue;
            }
            const std::string_view item = lines[i];
            std::vector<std::string_view> parts;
            parts.push_back(item.substr(item_text));
            // A following line belongs to the item when it is indented deeper than the item and
            // begins at most two columns left of its text. For "  F1   Hjælp" the text is at 7, so
            // lines with an indent of 5 or more are joined to the meaning, while one with 4 is
            // tested as an item of its own.
            for (++i; i < n && !blank(i) && indent_of(lines[i]) > item_indent &&
                      indent_of(lines[i]) + 2 >= item_text;
                 ++i)
                parts.push_back(lines[i].substr(indent_of(lines[i])));
            if (kind == Block::Keys) {
                const std::string_view key = item.substr(item_indent);
                out += "<dt>";
                // For "  F1   Hjælp" this takes the 7 - 2 = 5 characters "F1   " and trims them to
                // "F1".
                append_cp865_html(out, trimmed_right(key.substr(0, item_text - item_indent)));
                out += "</dt><dd>";
                if (!parts.empty() && !parts[0].empty()) append_joined(out, parts);
                out += "</dd>\n";
            } else {
                out += "<li>";
                append_joined(out, parts);
                out += "</li>\n";
            }
        }
        out += close;
    }
}

namespace {

// The first line of a help text with text: its heading.
std::string help_heading(const std::vector<std::string>& lines) {
    // The text comes back as UTF-8, unlike the lines themselves, so it must be written with
    // append_utf8_html. It is empty when there are no lines or only blank ones.
    for (const std::string& l : lines)
        if (!trimmed_right(l).empty()) return cp865::to_utf8(trimmed_right(l));
    return {};
}

// The notice of a file of the folder that cannot be opened.
void append_unreadable(std::string& out, std::string_view file) {
    out += "<p class=\"fejl\">Filen ";
    append_cp865_html(out, file);
    out += " kan ikke åbnes.</p>\n";
}

std::string help_file(int number) {
    return "help" + std::to_string(number);
}

// A link to a search, in an example or from a lookup list.
void append_search_link(std::string& out, const SearchQuery& query, std::string_view text_html) {
    // The query string goes through utf8_html because its '&' signs stand in an attribute.
    // text_html is written as it is, so the caller must pass text that is HTML already.
    out += "<a href=\"/soeg?";
    out += utf8_html(query_string(query));
    out += "\">";
    out += text_html;
    out += "</a>";
}

SearchQuery search_by(int field, std::string_view utf8) {
    // field is an index into criteria and is not checked: 0 is the administration and 1 the first
    // keyword, in the order query_string writes them. The other fields keep their defaults, so the
    // link searches by this one criterion alone.
    SearchQuery q;
    q.criteria[field] = std::string(utf8);
    return q;
}

} // namespace

std::string help_page() {
    std::string out;
    begin_page(out, "Hjælp");
    // This text is fixed and must be kept in step by hand with what it describes: the hits per
    // page (50, 100 and 500), the longest criterion and the field names in the example links,
    // which are those parse_query knows. The links are written already encoded, with "&amp;"
    // between fields and "æ" as %C3%A6. The id "programmet" is also the target of a link in
    // program_help_page.
    out += R"html(<p>Her søger du i registret over jernbanelitteratur: artikler, billeder og
omtaler i bøger, årbøger, hæfter og blade om jernbaner. Siden viser, på hvilken side
af hvilken skrift noget står, så du kan slå op i skriften.</p>
<nav aria-label="Hjælpens afsnit"><ul>
<li><a href="#registret">Hvad registret rummer</a></li>
<li><a href="#soegning">Sådan søger du</a></li>
<li><a href="#eksempler">Eksempler</a></li>
<li><a href="#resultatet">Resultatet</a></li>
<li><a href="#regneark">Hent resultatet til et regneark</a></li>
<li><a href="#programmet">Hjælp til programmet i terminalen</a></li>
</ul></nav>
<section aria-labelledby="registret">
<h2 id="registret">Hvad registret rummer</h2>
<p>For hver skrift er der en række registerlinier. En registerlinie har fire felter: siden
i skriften, baneforvaltningen (fx DSB for De Danske Statsbaner), en kort tekst om det, der
står, og året. En skriftgruppe er et udvalg af skrifterne, som bibliotekaren har samlet;
<strong>Alle datafiler</strong> er hele registret.</p>
<p>Forkortelserne for baneforvaltningerne står under
<a href="/baneforvaltninger">Baneforvaltninger</a>, og de søgeord, registret bruger, under
<a href="/soegeord">Søgeord</a>. Hvert punkt på de to lister er et link, der søger efter
det.</p>
</section>
<section aria-labelledby="soegning">
<h2 id="soegning">Sådan søger du</h2>
<p>Udfyld et eller flere felter, og tryk <strong>Søg</strong>. Et tomt felt tæller ikke med;
en registerlinie er et hit, når den passer til alle de udfyldte felter.</p>
<dl class="taster">
<dt>Skriftgruppe</dt><dd>de skrifter, der søges i: en skriftgruppe eller alle datafiler.</dd>
<dt>Baneforvaltning</dt><dd>forkortelsen, fx DSB. Den søges kun i liniens felt for
baneforvaltning, og den findes også inde i en længere: SJ finder både SJ og SJS.</dd>
<dt>Søgeord 1, 2 og 3</dt><dd>ord, der alle skal stå i liniens tekst, hvor som helst og i
vilkårlig rækkefølge. Et søgeord findes også inde i længere ord: damp finder
damplokomotiv. Søgeordene søges kun i teksten, aldrig i side eller år.</dd>
<dt>År fra og År til</dt><dd>kun linier fra de år; begge år tæller med, og du kan udfylde
det ene alene. Året er det første tal med fire cifre i liniens år: 1923-24 er 1923, og
ca. 1900 er 1900. En linie uden et sådant tal kommer ikke med, når et år er angivet. Et år
alene er også en søgning: alt fra 1935.</dd>
</dl>
<h3>Bred og nøjagtig søgning</h3>
<p>Søgningen er bred, medmindre du vælger andet: store og små bogstaver er ens, æ og ä
læses som ae, ø og ö som oe, å som aa, ü som ue og ß som ss, og é, è og de andre bogstaver
med accent som bogstavet uden. Så finder naestved både Næstved og NÆSTVED, aalborg finder
Ålborg, og dsb finder DSB.</p>
<p>Sæt kryds ved <strong>Nøjagtig søgning</strong> for at søge som programmet i terminalen:
tegn for tegn og med forskel på store og små bogstaver. Så finder dsb ikke DSB, og
damplokomotiv finder ikke Damplokomotiv.</p>
<p>Et kriterium er ét ord af bogstaver, cifre og #, højst 49 tegn; mellemrum og bindestreg
kan ikke søges. Finder en søgning intet, kan du prøve med færre søgeord, i alle datafiler
eller med den brede søgning.</p>
</section>
<section aria-labelledby="eksempler">
<h2 id="eksempler">Eksempler</h2>
<p>Hvert eksempel er et link, der kører søgningen:</p>
<ul>
<li><a href="/soeg?g=&amp;b=DSB&amp;o1=drejeskive&amp;o2=&amp;o3=">Drejeskiver ved DSB</a>:
baneforvaltningen DSB og søgeordet drejeskive.</li>
<li><a href="/soeg?g=&amp;b=&amp;o1=naestved&amp;o2=&amp;o3=">naestved</a>: den brede
søgning finder Næstved.</li>
<li><a href="/soeg?g=&amp;b=&amp;o1=f%C3%A6rge&amp;o2=&amp;o3=&amp;fra=1950&amp;til=1969">Færger
fra 1950 til 1969</a>: søgeordet færge og et tidsrum.</li>
<li><a href="/soeg?g=&amp;b=&amp;o1=Drejeskive&amp;o2=&amp;o3=&amp;noejagtig=1">Drejeskive, nøjagtig</a>:
kun linier, hvor Drejeskive står med stort D.</li>
</ul>
</section>
<section aria-labelledby="resultatet">
<h2 id="resultatet">Resultatet</h2>
<p>Resultatet viser søgningen øverst og derefter hittene under hver skrifts titel: side,
baneforvaltning, tekst og år. Har alle hits samme baneforvaltning, udelades den kolonne.
Der er 100 hits på en side; linkene over og under listen fører til de andre sider, og du
kan vælge 50 eller 500 hits pr. side i stedet. Med <strong>Ret søgningen</strong> kommer du
tilbage til formularen med søgningen udfyldt. Hver søgning har sin egen adresse, så du
kan gemme den som bogmærke eller sende den til andre.</p>
</section>
<section aria-labelledby="regneark">
<h2 id="regneark">Hent resultatet til et regneark</h2>
<p><strong>Hent til regneark</strong> henter alle søgningens hits, ikke kun sidens, som en
fil, et dansk regneark (Excel, LibreOffice Calc, Numbers) åbner ved dobbeltklik: en
række for hvert hit med skriftens titel, side, baneforvaltning, tekst og år i hver sin
kolonne. <strong>Hent som CSV</strong> giver de samme rækker adskilt med komma til andre
programmer, og <strong>Hent som tekst</strong> giver listen, som programmet i terminalen
skriver den.</p>
</section>
<section aria-labelledby="programmet">
<h2 id="programmet">Hjælp til programmet i terminalen</h2>
<p>Bibliotekaren vedligeholder registret med programmet KVELTARO i en terminal. Programmets
egne hjælpetekster handler om dets skærmbilleder og taster, ikke om denne side:</p>
<ol>
)html";
    for (int i = 1; i <= kProgramHelpTexts; ++i) {
        // A new vector for each text, so that nothing from the one before can show up as the
        // heading of a file that cannot be read.
        std::vector<std::string> lines;
        const bool readable = read_lines(help_file(i).c_str(), lines);
        const std::string heading = help_heading(lines);
        out += "<li><a href=\"/hjaelp/" + std::to_string(i) + "\">";
        // A text without a heading to show still gets its link, under its number; for an
        // unreadable file the page behind the link then gives the notice.
        if (!readable || heading.empty())
            out += "Hjælpetekst " + std::to_string(i);
        else
            append_utf8_html(out, heading);
        out += "</a></li>\n";
    }
    out += "</ol>\n</section>\n";
    end_page(out);
    return out;
}

// number is not checked here: the caller must keep it from 1 to kProgramHelpTexts, as it goes
// straight into the file name, the title ("3 af 6") and the links to the neighbours.
std::string program_help_page(int number) {
    std::vector<std::string> lines;
    const std::string file = help_file(number);
    const bool readable = read_lines(file.c_str(), lines);
    std::string out;
    const std::string title =
        "Programmets hjælp " + std::to_string(number) + " af " + std::to_string(kProgramHelpTexts);
    begin_page(out, title);
    out += "<p>Hjælp til programmet KVELTARO i terminalen; tasterne virker ikke her på siden. "
           "Hjælpen til siden står under <a href=\"/hjaelp\">Hjælp</a>.</p>\n";
    if (!readable) {
        append_unreadable(out, file);
    } else {
        out += "<article>\n";
        // Headings start at level 2 here, so the text's own headings are h2 and h3.
        append_reflowed(out, lines, 2);
        out += "</article>\n";
    }
    out += "<nav aria-label=\"Programmets hjælpetekster\"><ul>";
    // The first text has no link back and the last none forward, so the links never leave the
    // range 1 to kProgramHelpTexts.
    if (number > 1)
        out += "<li><a rel=\"prev\" href=\"/hjaelp/" + std::to_string(number - 1) +
               "\">Forrige hjælpetekst</a></li>";
    out += "<li><a href=\"/hjaelp#programmet\">Alle hjælpetekster</a></li>";
    if (number < kProgramHelpTexts)
        out += "<li><a rel=\"next\" href=\"/hjaelp/" + std::to_string(number + 1) +
               "\">Næste hjælpetekst</a></li>";
    out += "</ul></nav>\n";
    end_page(out);
    return out;
}

// Reads the list from the top and writes each run of entries as one table or list, and each run of
// other lines as one paragraph, so a file may hold several tables with text between them.
std::string lookup_page(const char* file, std::string_view title, bool administrations) {
    std::string out;
    begin_page(out, title);
    std::vector<std::string> lines;
    // The page must be ended on this way out too, as it has already been begun.
    if (!read_lines(file, lines)) {
        append_unreadable(out, file);
        end_page(out);
        return out;
    }
    const int field = administrations ? 0 : 1;
    const std::size_t n = lines.size();
    // Gives 0 for a line that is no entry and also past the last line, so the code below can ask
    // about i + 1, i + 2 or end without a test of its own.
    auto entry = [&](std::size_t i) {
        return i < n ? entry_length(std::string(trimmed_right(lines[i])), administrations) : 0;
    };
    // A heading of a table: a line of columns before the entries, with a
    // ruler between them or none.
    auto header_before = [&](std::size_t i, std::size_t& first_entry) {
        if (entry(i) != 0 || columns_of(lines[i]).size() < 2) return false;
        first_entry = i + 1 < n && is_rule(lines[i + 1]) ? i + 2 : i + 1;
        return entry(first_entry) != 0 && columns_of(lines[first_entry]).size() >= 2;
    };
    for (std::size_t i = 0; i < n;) {
        const std::string_view line = trimmed_right(lines[i]);
        // header_before may change first_entry even when it returns false, but only at a line that
        // is no entry, and such a line goes to the branch for text, which does not use it. At an
        // entry first_entry stays i.
        std::size_t first_entry = i;
        const bool header = header_before(i, first_entry);
        if (!header && entry(i) == 0) {
            if (line.empty() || is_rule(line)) {
                ++i;
                continue;
            }
            std::vector<std::string_view> parts;
            // Text stops before a table's heading, so that the heading is not drawn into the
            // paragraph above it. The first line has passed the same tests, so i always moves on.
            while (i < n && entry(i) == 0 && !trimmed_right(lines[i]).empty() &&
                   !is_rule(lines[i]) && !header_before(i, first_entry))
                parts.push_back(trimmed_right(lines[i++]));
            out += "<p>";
            append_joined(out, parts);
            out += "</p>\n";
            continue;
        }
        std::size_t end = first_entry;
        // The widest line sets the number of cells for every row. A heading counts as well and has
        // at least two columns, so a run with a heading is always a table and the heading is never
        // lost.
        std::size_t widest = header ? columns_of(lines[i]).size() : 1;
        while (entry(end) != 0) {
            widest = std::max(widest, columns_of(lines[end]).size());
            ++end;
        }
        // The same cell is used twice: as UTF-8 in the search it leads to, and as HTML for the
        // text of the link.
        auto link = [&](std::string_view cell) {
            append_search_link(out, search_by(field, cp865::to_utf8(cell)), cp865_html(cell));
        };
        if (widest < 2) {
            out += "<ul class=\"ord\">\n";
            for (std::size_t j = first_entry; j < end; ++j) {
                out += "<li>";
                link(columns_of(lines[j])[0]);
                out += "</li>\n";
            }
            out += "</ul>\n";
        } else {
            out += "<div class=\"tabel\"><table>\n";
            if (header) {
                out += "<thead><tr>";
                const std::vector<std::string_view> cells = columns_of(lines[i]);
                // Rows with fewer columns than the widest get empty cells at the end, here and in
                // the body, so that all rows have the same number. With a heading of two columns
                // and an entry of three, the third heading is empty.
                for (std::size_t c = 0; c < widest; ++c) {
                    out += "<th scope=\"col\">";
                    if (c < cells.size()) append_cp865_html(out, cells[c]);
                    out += "</th>";
                }
                out += "</tr></thead>\n";
            }
            out += "<tbody>\n";
            for (std::size_t j = first_entry; j < end; ++j) {
                const std::vector<std::string_view> cells = columns_of(lines[j]);
                out += "<tr>";
                for (std::size_t c = 0; c < widest; ++c) {
                    out += "<td>";
                    if (c == 0)
                        link(cells[0]);
                    else if (c < cells.size())
                        append_cp865_html(out, cells[c]);
                    out += "</td>";
                }
                out += "</tr>\n";
            }
            out += "</tbody></table></div>\n";
        }
        // end is at least one past first_entry, since a run begins with an entry; heading, rule
        // and entries are thus all passed at once.
        i = end;
    }
    end_page(out);
    return out;
}

} // namespace web
