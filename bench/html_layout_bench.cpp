// Time to parse and lay out HTML through the viewer's portable core with a fixed-advance measurer,
// against reading the same bytes' symbols with the tokenizer alone, measured in the same run.
// Portable: natively (bench/run_html_bench.sh builds it optimised, without the sanitizers) and
// under Wine.
//
//   html_layout_bench [kilobytes]   a generated document (tables, nested lists, styled text) and
//                                   one twice as large: both times, their ratio against the
//                                   tokenizer and how the rate holds (default 1024)
//   html_layout_bench --linear [page ...]
//                                   the rate of building and layout at 250 KB against 4 MB for the
//                                   generated document, one paragraph of short lines, and each
//                                   page's text repeated; the goal is a ratio within 1.2
//   html_layout_bench --pages page ...
//                                   per page: parse, layout and first paint against the
//                                   tokenizer's pass, and what each position query costs on the
//                                   laid-out page (the goal: every query under 50 us); then the
//                                   same queries on the generated document and each page's text
//                                   repeated to 1 MB
//
//   html_layout_bench --nesting [deepest]
//                                   the layout of 200 paragraphs wrapped in 0, 1, 2, 4, 8, 16 and
//                                   32 nested one-cell tables (up to `deepest`) against no table,
//                                   min/median/max over several runs: as a page (whose tables the
//                                   builder flattens past ten) and nested to the full depth; the
//                                   goal is 32 tables within 3 times the time of none. Then the
//                                   shapes whose boxes move or measure what they hold, each at
//                                   1, 2, 4, 8 and 10 levels nested against the same tables or
//                                   DIVs and the text one after another: 20 short paragraphs in
//                                   cells taller than their content (centred), in rows whose
//                                   other cell holds 30 lines, and in DIVs; the goal is ten
//                                   levels within 3 times of one after another in every shape
//
// Building, layout and painting count the processor time they take (the best of several passes);
// a query counts the quickest of three askings. A page's name with a star stands for its text
// repeated to the size.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "setup/htmlview/builder/document_builder.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/parser/tokenizer.h"
#include "setup/htmlview/tests/nested_tables.h"
#include "setup/htmlview/util/fake_platform.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace htmlview;

constexpr int kLayoutWidth = 800;
constexpr int kPaneHeight = 600;
constexpr double kLinearGoal = 1.2;      // the rate at 250 KB over the rate at 4 MB
constexpr double kQueryGoalMicros = 50;  // every position query
constexpr int kQueriesPerKind = 4000;
constexpr int kNestedParagraphs = 200;
constexpr double kNestingGoal = 3.0;  // 32 nested tables against none
constexpr int kNestingRuns = 9;
constexpr int kShapeParagraphs = 20;
constexpr int kShapeLevels = 10;
constexpr double kShapeGoal = 3.0;  // ten levels nested against the same one after another

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time of the process: on a machine shared with other work, what a step cost
// rather than how long it waited for a processor.
struct ProcessorTime
{
    std::clock_t start = std::clock();
    double Seconds() const { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }
};

// One chapter: a heading, styled paragraphs, a nested list and a table with spans.
std::string Chapter(int n)
{
    const std::string id = std::to_string(n);
    std::string html = "<h2 class=title id=c" + id + ">Chapter " + id + "</h2>\n";
    for (int p = 0; p < 3; ++p)
        html +=
            "<p class=body>Some <b>bold</b>, <i>italic</i> and <span class=mark>marked</span>"
            " text of paragraph " +
            std::to_string(p) + " with a <a href=\"#c" + id +
            "\">link</a> and enough words to wrap over several lines of the page when it is"
            " laid out at the benchmark's width, <font color=#336699 size=+1>in colour"
            "</font> too.</p>\n";
    html +=
        "<ul><li>first item<ol><li>one</li><li>two <em>emphasised</em></li></ol></li>"
        "<li>second item</li><li>third item with more words in it</li></ul>\n";
    html += "<table border=1 cellpadding=3 width=90%><caption>Table " + id +
            "</caption>"
            "<tr><th>Name</th><th colspan=2>Values</th><th>Notes</th></tr>";
    for (int r = 0; r < 6; ++r)
        html += "<tr><td>row " + std::to_string(r) + "</td><td align=right>" +
                std::to_string(r * 37 + n) + "</td><td>" + std::to_string(r * 11) + "</td><td>" +
                (r % 2 ? "<b>odd</b> row with a longer note" : "even") + "</td></tr>";
    html +=
        "<tr><td rowspan=2>spanning</td><td colspan=3><table><tr><td>inner</td>"
        "<td>table</td></tr></table></td></tr><tr><td>a</td><td>b</td><td>c</td></tr>"
        "</table>\n";
    return html;
}

std::string GeneratedHtml(std::size_t bytes)
{
    std::string html =
        "<html><head><title>Benchmark</title><style>.title { color: navy; margin-top: 20px }"
        " .body { text-indent: 12px; line-height: 1.3 } .mark { background-color: yellow }"
        " td { padding: 2px }</style></head><body>\n";
    for (int n = 0; html.size() < bytes; ++n)
        html += Chapter(n);
    return html + "</body></html>\n";
}

// One paragraph of short lines, as a release history written with BR.
std::string LongParagraphHtml(std::size_t bytes)
{
    std::string html = "<html><body><p>\n";
    for (int n = 0; html.size() < bytes; ++n)
        html += "  * Fixed bug " + std::to_string(n) + ": <a href=\"#b" + std::to_string(n) +
                "\">crash</a> when   reading   a line<br>\n";
    return html + "</p></body></html>\n";
}

// A page's bytes repeated until the size is reached: its own text at another length.
std::string Repeated(const std::string& page, std::size_t bytes)
{
    std::string html;
    html.reserve(bytes + page.size());
    while (html.size() < bytes)
        html += page;
    return html;
}

bool ReadFile(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Timing
{
    double tokenize = 0;
    double parse = 0;   // the tokenizer's pass, the style and the sections built
    double layout = 0;  // the first layout at the benchmark's width
    double paint = 0;   // the first screen's paint plan
    double Build() const { return parse + layout; }
};

double TokenizerPass(const std::string& html, FakeCodePages& codePages)
{
    const ProcessorTime start;
    std::size_t symbols = 0;
    Tokenizer tokenizer(html, codePages);
    tokenizer.GetCh();
    for (tokenizer.ReadSymbol(); tokenizer.Symbol() != Sym::Eof; tokenizer.ReadSymbol())
        ++symbols;
    const double seconds = start.Seconds();
    if (symbols == 0) {
        std::fprintf(stderr, "the tokenizer read nothing\n");
        std::exit(1);
    }
    return seconds;
}

// A page built and laid out with what it needs kept together.
struct Page
{
    FakeCodePages codePages;
    FakeFontCatalog fonts;
    FakeTextMeasurer measurer;
    htmlview::Document document{measurer, fonts};
    int height = 0;
};

// The best of `passes` for each step, so a busy machine counts less; `kept` the last page.
Timing Time(const std::string& html, int passes, std::unique_ptr<Page>* kept = nullptr)
{
    Timing best;
    for (int pass = 0; pass < passes; ++pass) {
        Timing t;
        auto page = std::make_unique<Page>();
        t.tokenize = TokenizerPass(html, page->codePages);
        ProcessorTime start;
        {
            DocumentBuilder builder(page->document, page->codePages);
            builder.Build(html);
        }
        t.parse = start.Seconds();
        start = ProcessorTime();
        page->height = page->document.Layout(kLayoutWidth, kPaneHeight);
        t.layout = start.Seconds();
        start = ProcessorTime();
        page->document.Paint({0, 0, kLayoutWidth, kPaneHeight});
        t.paint = start.Seconds();
        if (page->height <= 0) {
            std::fprintf(stderr, "the document did not lay out\n");
            std::exit(1);
        }
        if (pass == 0) {
            best = t;
        } else {
            best.tokenize = std::min(best.tokenize, t.tokenize);
            best.parse = std::min(best.parse, t.parse);
            best.layout = std::min(best.layout, t.layout);
            best.paint = std::min(best.paint, t.paint);
        }
        if (kept)
            *kept = std::move(page);
    }
    return best;
}

// What one kind of query costs over many points or positions spread over the page.
struct QueryCost
{
    double mean = 0, max = 0;  // microseconds
};

struct QueryCosts
{
    QueryCost docIndex, caretAtPoint, pointOfCaret, charAt, linkAtPoint;
    double Worst() const
    {
        return std::max({docIndex.max, caretAtPoint.max, pointOfCaret.max, charAt.max,
                         linkAtPoint.max});
    }
};

// A fixed sequence, so each run asks the same questions.
struct Numbers
{
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    int Below(int bound)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return bound <= 0 ? 0 : static_cast<int>((state >> 33) % static_cast<std::uint64_t>(bound));
    }
};

// Each question is asked three times and its quickest answer counts: a query's cost, not the
// moments the machine gave to other work.
template <class Ask>
QueryCost Measure(Ask ask)
{
    QueryCost cost;
    double total = 0;
    Numbers numbers;
    for (int i = 0; i < kQueriesPerKind; ++i) {
        double micros = 0;
        for (int repeat = 0; repeat < 3; ++repeat) {
            Numbers same = numbers;
            const auto start = Clock::now();
            ask(same);
            const double once = Seconds(start) * 1e6;
            micros = repeat == 0 ? once : std::min(micros, once);
            if (repeat == 2)
                numbers = same;
        }
        total += micros;
        cost.max = std::max(cost.max, micros);
    }
    cost.mean = total / kQueriesPerKind;
    return cost;
}

QueryCosts MeasureQueries(Page& page, std::size_t sourceLength)
{
    htmlview::Document& document = page.document;
    const int positions = document.cell.posCount + 1;
    const int height = page.height;
    QueryCosts costs;
    costs.docIndex = Measure([&](Numbers& n) {
        document.DocIndexOf(n.Below(static_cast<int>(sourceLength)), n.Below(2) == 0);
    });
    costs.caretAtPoint = Measure([&](Numbers& n) {
        CaretHit caret;
        document.CaretAtPoint(n.Below(kLayoutWidth), n.Below(height), caret);
    });
    costs.pointOfCaret = Measure([&](Numbers& n) {
        int x = 0, y = 0;
        document.PointOfCaret(n.Below(positions), x, y);
    });
    costs.charAt = Measure([&](Numbers& n) {
        char16_t ch = 0;
        document.CharAt(n.Below(positions), ch);
    });
    costs.linkAtPoint = Measure([&](Numbers& n) {
        // Over the painted screen and anywhere down the page, as a pointer moves.
        const int y = n.Below(2) == 0 ? n.Below(kPaneHeight) : n.Below(height);
        LinkHit hit;
        document.HitLink(n.Below(kLayoutWidth), y, hit);
    });
    return costs;
}

const char* Met(bool met)
{
    return met ? "met" : "MISSED";
}

void PrintQueryHeader()
{
    std::printf("%-32s %9s %9s %9s %9s %9s %9s  %s\n", "queries(mean/max_us)", "docIndex",
                "caretAt", "pointOf", "charAt", "linkAt", "worst", "goal<50us");
}

void PrintQueries(const std::string& name, const QueryCosts& c)
{
    auto cell = [](const QueryCost& q) {
        char out[32];
        std::snprintf(out, sizeof out, "%.1f/%.1f", q.mean, q.max);
        return std::string(out);
    };
    std::printf("%-32s %9s %9s %9s %9s %9s %9.1f  %s\n", name.c_str(),
                cell(c.docIndex).c_str(), cell(c.caretAtPoint).c_str(),
                cell(c.pointOfCaret).c_str(), cell(c.charAt).c_str(), cell(c.linkAtPoint).c_str(),
                c.Worst(), Met(c.Worst() < kQueryGoalMicros));
}

int GeneratedMode(long kilobytes)
{
    const std::string one = GeneratedHtml(static_cast<std::size_t>(kilobytes) * 1024);
    const std::string two = GeneratedHtml(static_cast<std::size_t>(kilobytes) * 2048);
    const Timing small = Time(one, 3);
    const Timing large = Time(two, 3);
    const double mb = one.size() / 1048576.0, mb2 = two.size() / 1048576.0;
    std::printf("document           %8.2f MB  %8.2f MB\n", mb, mb2);
    std::printf("tokenizer only     %8.3f s   %8.3f s\n", small.tokenize, large.tokenize);
    std::printf("parse and layout   %8.3f s   %8.3f s\n", small.Build(), large.Build());
    std::printf("ratio core/tokenizer     %.2f        %.2f\n", small.Build() / small.tokenize,
                large.Build() / large.tokenize);
    std::printf("rate ratio twice the size  %.2f (1.00 = linear)\n",
                (mb / small.Build()) / (mb2 / large.Build()));
    return 0;
}

struct Shape
{
    std::string name;
    std::string (*make)(std::size_t bytes, const std::string& page);
    std::string page;
};

int LinearMode(const std::vector<std::string>& paths)
{
    std::vector<Shape> shapes;
    shapes.push_back(
        {"generated", [](std::size_t b, const std::string&) { return GeneratedHtml(b); }, {}});
    shapes.push_back({"short-lines-paragraph",
                      [](std::size_t b, const std::string&) { return LongParagraphHtml(b); },
                      {}});
    for (const std::string& path : paths) {
        std::string bytes;
        if (!ReadFile(path, bytes) || bytes.empty()) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        shapes.push_back({BaseName(path) + "*",
                          [](std::size_t b, const std::string& page) { return Repeated(page, b); },
                          bytes});
    }
    std::printf("%-32s %10s %10s %9s  %s\n", "build+layout(MB/s)", "at250KB", "at4MB",
                "ratio", "goal<=1.2");
    bool all = true;
    for (const Shape& shape : shapes) {
        const std::string small = shape.make(250 * 1024, shape.page);
        const std::string large = shape.make(4096 * 1024, shape.page);
        const Timing a = Time(small, 3), b = Time(large, 3);
        const double rateSmall = small.size() / 1048576.0 / a.Build();
        const double rateLarge = large.size() / 1048576.0 / b.Build();
        const double ratio = rateSmall / rateLarge;
        all = all && ratio <= kLinearGoal;
        std::printf("%-32s %10.2f %10.2f %9.2f  %s\n", shape.name.c_str(),
                    rateSmall, rateLarge, ratio, Met(ratio <= kLinearGoal));
    }
    std::printf("linear building and layout: %s\n", Met(all));
    return 0;
}

int PagesMode(const std::vector<std::string>& paths)
{
    std::printf("%-32s %8s %9s %9s %9s %9s %9s\n", "page(ms)", "KB", "tokenize", "parse",
                "layout", "paint", "core/tok");
    struct Measured
    {
        std::string name;
        std::string bytes;
        QueryCosts costs;
    };
    std::vector<Measured> pages;
    for (const std::string& path : paths) {
        Measured page{BaseName(path), {}, {}};
        if (!ReadFile(path, page.bytes) || page.bytes.empty()) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        std::unique_ptr<Page> laidOut;
        const Timing t = Time(page.bytes, 3, &laidOut);
        std::printf("%-32s %8.0f %9.2f %9.2f %9.2f %9.2f %9.2f\n", page.name.c_str(),
                    page.bytes.size() / 1024.0,
                    t.tokenize * 1e3, t.parse * 1e3, t.layout * 1e3, t.paint * 1e3,
                    (t.parse + t.layout + t.paint) / t.tokenize);
        page.costs = MeasureQueries(*laidOut, page.bytes.size());
        pages.push_back(std::move(page));
    }
    std::printf("\n");
    PrintQueryHeader();
    bool all = true;
    for (const Measured& page : pages) {
        PrintQueries(page.name, page.costs);
        all = all && page.costs.Worst() < kQueryGoalMicros;
    }
    // The goal is set for a page of 1 MB: the generated one and each page's text at that size.
    std::printf("\nthe same text at 1 MB\n");
    PrintQueryHeader();
    std::vector<std::pair<std::string, std::string>> large;
    large.emplace_back("generated", GeneratedHtml(1024 * 1024));
    large.emplace_back("short-lines-paragraph", LongParagraphHtml(1024 * 1024));
    for (const Measured& page : pages)
        large.emplace_back(page.name + "*", Repeated(page.bytes, 1024 * 1024));
    for (const auto& [name, html] : large) {
        std::unique_ptr<Page> laidOut;
        Time(html, 1, &laidOut);
        const QueryCosts costs = MeasureQueries(*laidOut, html.size());
        PrintQueries(name, costs);
        all = all && costs.Worst() < kQueryGoalMicros;
    }
    std::printf("every position query under 50 us: %s\n", Met(all));
    return 0;
}

// The paragraphs every nesting depth lays out.
std::string Paragraphs()
{
    std::string html;
    for (int n = 0; n < kNestedParagraphs; ++n)
        html += "<p>Paragraph " + std::to_string(n) +
                " of the report, with <b>bold</b> words and enough text to wrap over two lines"
                " at the benchmark's width.</p>\n";
    return html;
}

// The paragraphs in `depth` nested one-cell tables, as a page writes them.
std::string NestedPage(int depth)
{
    std::string html = "<html><body>\n";
    for (int i = 0; i < depth; ++i)
        html += "<table><tr><td>";
    html += Paragraphs();
    for (int i = 0; i < depth; ++i)
        html += "</td></tr></table>";
    return html + "</body></html>\n";
}

int TablesIn(const htmlview::Document& document)
{
    int count = 0;
    const CellBasic* cell = &document.cell;
    while (cell) {
        const CellBasic* inner = nullptr;
        for (const auto& section : cell->sections) {
            if (const auto* table = dynamic_cast<const TableSection*>(section.get())) {
                ++count;
                inner = &table->rows[0][0].block->cell;
            } else if (const auto* block = dynamic_cast<const Block*>(section.get());
                       block && !inner) {
                inner = &block->cell;
            }
        }
        cell = inner;
    }
    return count;
}

// Milliseconds of processor time of one layout: the mean of enough layouts to take a few.
double LayoutMillis(htmlview::Document& document)
{
    int repeats = 0;
    const ProcessorTime start;
    double seconds = 0;
    do {
        if (document.Layout(kLayoutWidth, kPaneHeight) <= 0) {
            std::fprintf(stderr, "the nested tables did not lay out\n");
            std::exit(1);
        }
        ++repeats;
        seconds = start.Seconds();
    } while (seconds < 0.005 && repeats < 1000);
    return seconds * 1e3 / repeats;
}

std::string Spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    char out[64];
    std::snprintf(out, sizeof out, "%.3g/%.3g/%.3g", values.front(), values[values.size() / 2],
                  values.back());
    return out;
}

int NestingMode(int deepest)
{
    std::vector<int> depths;
    for (int depth : {0, 1, 2, 4, 8, 16, 32})
        if (depth <= deepest)
            depths.push_back(depth);
    struct Laid
    {
        int depth = 0;
        std::unique_ptr<Page> page, engine;  // as a page's markup, and nested to the full depth
        std::vector<double> pageMs, engineMs, pageRatio, engineRatio;
    };
    std::vector<Laid> all;
    for (int depth : depths) {
        Laid laid;
        laid.depth = depth;
        laid.page = std::make_unique<Page>();
        {
            DocumentBuilder builder(laid.page->document, laid.page->codePages);
            builder.Build(NestedPage(depth));
        }
        laid.engine = std::make_unique<Page>();
        nested_tables::Build(laid.engine->document, laid.engine->codePages,
                             "<html><body>" + Paragraphs(), depth);
        all.push_back(std::move(laid));
    }
    // Each run lays every depth out once, so a busy moment weighs on all alike.
    for (int run = 0; run < kNestingRuns; ++run)
        for (Laid& laid : all) {
            laid.pageMs.push_back(LayoutMillis(laid.page->document));
            laid.engineMs.push_back(LayoutMillis(laid.engine->document));
            laid.pageRatio.push_back(laid.pageMs.back() / all.front().pageMs.back());
            laid.engineRatio.push_back(laid.engineMs.back() / all.front().engineMs.back());
        }
    std::printf("layout of %d paragraphs in nested one-cell tables, min/median/max of %d runs\n",
                kNestedParagraphs, kNestingRuns);
    std::printf("%-8s %7s %22s %22s %7s %22s %22s  %s\n", "depth", "tables", "page(ms)",
                "page/depth0", "tables", "nested(ms)", "nested/depth0", "goal<=3x");
    bool met = true;
    for (const Laid& laid : all) {
        std::vector<double> sorted = laid.engineRatio;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        const bool goal = laid.depth < 32 || median <= kNestingGoal;
        met = met && goal;
        std::printf("%-8d %7d %22s %22s %7d %22s %22s  %s\n", laid.depth,
                    TablesIn(laid.page->document), Spread(laid.pageMs).c_str(),
                    Spread(laid.pageRatio).c_str(), TablesIn(laid.engine->document),
                    Spread(laid.engineMs).c_str(), Spread(laid.engineRatio).c_str(),
                    laid.depth == 32 ? Met(goal) : "");
    }
    if (deepest >= 32)
        std::printf("32 nested tables within %.0fx of none at the median: %s\n", kNestingGoal,
                    Met(met));
    return 0;
}

// The pieces of a nesting shape: what opens and closes each level (`level` counts from the
// innermost, 0, outwards) and the text at the heart.
struct NestingShape
{
    const char* name;
    std::string (*open)(int level);
    std::string (*close)();
};

std::string ShortParagraphs()
{
    std::string html;
    for (int n = 0; n < kShapeParagraphs; ++n)
        html += "<p>Short paragraph " + std::to_string(n) + ".</p>\n";
    return html;
}

const NestingShape kShapes[] = {
    // Each cell taller than what it holds, so its content is centred: the cell moves down.
    {"centred-cells",
     [](int level) { return "<table><tr><td height=" + std::to_string(1200 + 40 * level) + ">"; },
     [] { return std::string("</td></tr></table>\n"); }},
    // Each level a row of two cells, the other one 30 lines high.
    {"two-cell-rows", [](int) { return std::string("<table><tr><td>"); },
     [] {
         std::string html = "</td><td>";
         for (int n = 0; n < 30; ++n)
             html += "line " + std::to_string(n) + " of the other cell<br>";
         return html + "</td></tr></table>\n";
     }},
    {"divs", [](int) { return std::string("<div>"); }, [] { return std::string("</div>\n"); }},
};

// The text inside `levels` levels of the shape, or the same levels one after another and the
// text after them.
std::string ShapePage(const NestingShape& shape, int levels, bool nested)
{
    std::string html = "<html><body>\n";
    if (nested) {
        for (int level = levels - 1; level >= 0; --level)
            html += shape.open(level);
        html += ShortParagraphs();
        for (int level = 0; level < levels; ++level)
            html += shape.close();
    } else {
        for (int level = levels - 1; level >= 0; --level)
            html += shape.open(level) + shape.close();
        html += ShortParagraphs();
    }
    return html + "</body></html>\n";
}

// How deep blocks nest in the document, and how many table cells stand lower than laid out
// first (their content shorter than the row: centred or moved down).
struct Nesting
{
    int depth = 0, movedCells = 0;
};

void CountNesting(const CellBasic& cell, int depth, Nesting& found)
{
    found.depth = std::max(found.depth, depth);
    for (const auto& section : cell.sections) {
        if (const auto* table = dynamic_cast<const TableSection*>(section.get())) {
            for (const auto& row : table->rows)
                for (const TableCell& c : row) {
                    if (c.height > c.contentHeight)
                        ++found.movedCells;
                    CountNesting(c.block->cell, depth + 1, found);
                }
        } else if (const auto* block = dynamic_cast<const Block*>(section.get())) {
            const bool level = block->tagClass.starts_with("div.");
            CountNesting(block->cell, depth + (level ? 1 : 0), found);
        }
    }
}

Nesting NestingOf(const htmlview::Document& document)
{
    Nesting found;
    CountNesting(document.cell, 0, found);
    return found;
}

std::unique_ptr<Page> BuiltPage(const std::string& html)
{
    auto page = std::make_unique<Page>();
    DocumentBuilder builder(page->document, page->codePages);
    builder.Build(html);
    return page;
}

// Each shape nested 1 to 10 levels deep against its levels one after another; false when a shape
// misses the goal at ten levels.
bool ShapesMode()
{
    struct Laid
    {
        const NestingShape* shape = nullptr;
        int levels = 0;
        std::unique_ptr<Page> nested, flat;
        std::vector<double> nestedMs, flatMs, ratio;
    };
    std::vector<Laid> all;
    for (const NestingShape& shape : kShapes)
        for (int levels : {1, 2, 4, 8, kShapeLevels}) {
            Laid laid;
            laid.shape = &shape;
            laid.levels = levels;
            laid.nested = BuiltPage(ShapePage(shape, levels, true));
            laid.flat = BuiltPage(ShapePage(shape, levels, false));
            all.push_back(std::move(laid));
        }
    for (int run = 0; run < kNestingRuns; ++run)
        for (Laid& laid : all) {
            laid.nestedMs.push_back(LayoutMillis(laid.nested->document));
            laid.flatMs.push_back(LayoutMillis(laid.flat->document));
            laid.ratio.push_back(laid.nestedMs.back() / laid.flatMs.back());
        }
    std::printf(
        "\nlayout of %d short paragraphs nested in levels of each shape against the same "
        "levels and text one after another, min/median/max of %d runs\n",
        kShapeParagraphs, kNestingRuns);
    std::printf("%-16s %6s %6s %6s %22s %22s %22s  %s\n", "shape", "levels", "depth", "moved",
                "nested(ms)", "after(ms)", "nested/after", "goal<=3x");
    bool met = true;
    for (const Laid& laid : all) {
        const Nesting nesting = NestingOf(laid.nested->document);
        std::vector<double> sorted = laid.ratio;
        std::sort(sorted.begin(), sorted.end());
        const bool judged = laid.levels == kShapeLevels;
        // A page that does not nest as its shape says measures nothing.
        const bool goal = nesting.depth == laid.levels && sorted[sorted.size() / 2] <= kShapeGoal;
        if (judged)
            met = met && goal;
        std::printf("%-16s %6d %6d %6d %22s %22s %22s  %s\n", laid.shape->name, laid.levels,
                    nesting.depth, nesting.movedCells, Spread(laid.nestedMs).c_str(),
                    Spread(laid.flatMs).c_str(), Spread(laid.ratio).c_str(),
                    judged ? Met(goal) : "");
    }
    std::printf("every shape %d levels deep within %.0fx of one after another at the median: %s\n",
                kShapeLevels, kShapeGoal, Met(met));
    return met;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--nesting") == 0) {
        NestingMode(argc > 2 ? std::max(0, std::atoi(argv[2])) : 32);
        ShapesMode();
        return 0;
    }
    if (argc > 1 && (std::strcmp(argv[1], "--linear") == 0 || std::strcmp(argv[1], "--pages") == 0)) {
        const std::vector<std::string> paths(argv + 2, argv + argc);
        if (std::strcmp(argv[1], "--linear") == 0)
            return LinearMode(paths);
        if (paths.empty()) {
            std::fprintf(stderr, "usage: html_layout_bench --pages page.html ...\n");
            return 2;
        }
        return PagesMode(paths);
    }
    const long kilobytes = argc > 1 ? std::max(1L, std::atol(argv[1])) : 1024;
    return GeneratedMode(kilobytes);
}
