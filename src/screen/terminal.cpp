// The terminal backend: the only code that talks to curses. It draws the model,
// starts the terminal and leaves the exit picture; the raw input bytes and the
// signal handling are screen/terminal_io and screen/terminal_signals.
//
// Output: curses (ncursesw) keeps the terminal's picture; we keep a shadow of
// what we last handed to curses, so that present() touches only the cells of
// the model that changed, and the model's recorded scrolls become curses'
// scrolling, which the terminal receives as its own scroll or insert/delete
// line. Every byte is drawn through the code page 865 table.
//
// Input: curses' keypad translation stays off; we read the raw bytes from
// standard input and hand them to the key decoder. A self-pipe wakes the wait
// for resizing and for resuming after Ctrl+Z.
//
// Signals: the handlers are installed before curses starts, so that curses
// leaves them alone. The strings they write on leaving and coming back are
// built here, from the terminal's capabilities, through tputs like every
// capability string that this file writes itself.
#include "screen/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <langinfo.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "codepage/cp865.h"
#include "platform/signals.h"
#include "screen/keydecoder.h"
#include "screen/model.h"
#include "screen/terminal_io.h"
#include "screen/terminal_signals.h"

namespace {

// ------------------------------------------------------------------ state

SCREEN* g_screen = nullptr;
keydecoder::KeyTable g_keys;
keydecoder::Charset g_charset = keydecoder::Charset::Utf8;
int g_escdelay_ms = 25;

// What curses holds for each model cell; kUnknown forces a redraw.
constexpr Cell kUnknown{0, 255, 255};
Cell g_shadow[kRows][kCols];
bool g_too_small = false;
bool g_notice_shown = false;
int g_cursor_visibility = -1; // what curses was last told; -1 unknown
int g_cursor_shape = -1;      // the shape last sent with Ss; -1 none yet

// Capabilities, looked up once.
const char* g_ss = nullptr; // set cursor style (Ss), xterm's DECSCUSR
bool g_use_bright = false;  // 16 colours or more: bright colours are 8-15
bool g_have_colour = false;
wchar_t g_glyph[256]; // what each byte looks like in this locale
short g_pair[16][8];  // colour pair of each foreground and background; 0 none yet
short g_next_pair = 1;

// DOS colour order (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 grey) to curses' (black, red, green, yellow, blue, magenta, cyan, white).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

const char* cap(const char* name) {
    char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

bool flag(const char* name) {
    return tigetflag(name) > 0;
}

// Every capability string goes out through tputs, which turns its padding
// ($<5> in vt100's cup) into pad bytes or nothing. They are collected into a
// string, written at once or kept for the signal handlers, which never call
// tputs themselves.
std::string* g_tputs_out = nullptr;

int tputs_collect(int c) {
    g_tputs_out->push_back(static_cast<char>(c));
    return c;
}

// Appends the capability string s (nullptr: nothing) for an operation that
// affects the given number of lines.
void append_cap(std::string& out, const char* s, int affected = 1) {
    if (!s) return;
    g_tputs_out = &out;
    tputs(s, affected, tputs_collect);
    g_tputs_out = nullptr;
}

void write_cap(const char* s) {
    std::string out;
    append_cap(out, s);
    term_write(out.data(), out.size());
}

// ------------------------------------------------ the signals' leaving text

// The leaving string for the current terminal size.
void build_leave() {
    std::string s;
    append_cap(s, cap("rmkx"));
    append_cap(s, cap("sgr0"));
    if (g_ss) append_cap(s, cap("Se"));
    append_cap(s, cap("cnorm"));
    if (const char* rmcup = cap("rmcup")) {
        append_cap(s, rmcup);
    } else if (const char* cup = cap("cup")) {
        int rows = 0, cols = 0;
        getmaxyx(stdscr, rows, cols);
        (void)cols;
        append_cap(s, tiparm(cup, rows > 0 ? rows - 1 : 0, 0));
        s += "\r\n";
    }
    term_set_leave_text(s);
}

// ------------------------------------------------------------ drawing

void build_glyphs() {
    const char* codeset = nl_langinfo(CODESET);
    bool utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;
    g_charset = utf8 ? keydecoder::Charset::Utf8 : keydecoder::Charset::Locale;
    for (int b = 0; b < 256; ++b) {
        wchar_t wc = b == 0 ? L' ' : static_cast<wchar_t>(cp865::kTable[b]);
        if (!utf8 && wc >= 0x80) {
            char buf[MB_LEN_MAX];
            std::mbstate_t st{};
            if (std::wcrtomb(buf, wc, &st) == static_cast<std::size_t>(-1)) wc = L'?';
        }
        if (wcwidth(wc) != 1) wc = L'?';
        g_glyph[b] = wc;
    }
}

short pair_for(int fg, int bg) {
    int f = g_use_bright ? fg & 15 : fg & 7;
    short& p = g_pair[f][bg & 7];
    if (p == 0 && g_next_pair < COLOR_PAIRS && g_next_pair < SHRT_MAX) {
        short fc = static_cast<short>(kCursesColour[f & 7] + ((f & 8) ? 8 : 0));
        if (init_pair(g_next_pair, fc, kCursesColour[bg & 7]) == OK) p = g_next_pair++;
    }
    return p;
}

void cell_look(const Cell& c, attr_t& attrs, short& pair) {
    attrs = A_NORMAL;
    pair = 0;
    if (g_have_colour) {
        pair = pair_for(c.fg, c.bg);
        if ((c.fg & 8) && !g_use_bright) attrs |= A_BOLD;
    } else {
        // No colours: the grey work area in reverse, bright text in bold.
        if ((c.bg & 7) != 0) attrs |= A_REVERSE;
        if (c.fg & 8) attrs |= A_BOLD;
    }
}

void draw_cell(int y, int x, const Cell& c) {
    attr_t attrs;
    short pair;
    cell_look(c, attrs, pair);
    wchar_t text[2] = {g_glyph[c.ch], 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvwadd_wch(stdscr, y, x, &cc);
}

void forget_shadow() {
    for (auto& row : g_shadow)
        for (Cell& c : row)
            c = kUnknown;
}

// One recorded scroll as curses' own scrolling of full-width rows; narrower
// ones are left to the cell comparison.
void apply_scroll(const ScrollOp& op) {
    if (op.right < op.left) {
        forget_shadow();
        return;
    }
    if (op.left != 1 || op.right != kCols || op.top < 1 || op.bottom > kRows || op.top >= op.bottom)
        return;
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    (void)cols;
    wsetscrreg(stdscr, op.top - 1, op.bottom - 1);
    scrollok(stdscr, TRUE);
    wscrl(stdscr, op.up ? 1 : -1);
    scrollok(stdscr, FALSE);
    wsetscrreg(stdscr, 0, rows - 1);
    int t = op.top - 1, b = op.bottom - 1;
    if (op.up) {
        for (int y = t; y < b; ++y)
            std::copy(std::begin(g_shadow[y + 1]), std::end(g_shadow[y + 1]), g_shadow[y]);
        std::fill(std::begin(g_shadow[b]), std::end(g_shadow[b]), kUnknown);
    } else {
        for (int y = b; y > t; --y)
            std::copy(std::begin(g_shadow[y - 1]), std::end(g_shadow[y - 1]), g_shadow[y]);
        std::fill(std::begin(g_shadow[t]), std::end(g_shadow[t]), kUnknown);
    }
}

void set_visibility(int v) {
    if (v == g_cursor_visibility) return;
    if (curs_set(v) == ERR && v == 2) curs_set(1);
    g_cursor_visibility = v;
}

// After the update: the cursor's shape where the terminal can set it.
void send_cursor_shape(int shape) {
    if (!g_ss || shape == 0 || shape == g_cursor_shape) return;
    write_cap(tiparm(g_ss, shape == 2 ? 2 : 0));
    g_cursor_shape = shape;
}

void show_notice() {
    if (g_notice_shown) return;
    werase(stdscr);
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    const char* texts[] = {DK("Vinduet er for lille."), DK("Gør det mindst 80 x 25 tegn stort.")};
    for (int i = 0; i < 2 && i < rows; ++i) {
        int x = 0;
        for (const char* p = texts[i]; *p && x < cols; ++p, ++x) {
            wchar_t text[2] = {g_glyph[static_cast<unsigned char>(*p)], 0};
            cchar_t cc;
            setcchar(&cc, text, A_NORMAL, 0, nullptr);
            mvwadd_wch(stdscr, i, x, &cc);
        }
    }
    set_visibility(0);
    wnoutrefresh(stdscr);
    doupdate();
    g_notice_shown = true;
}

void draw_model() {
    Console& c = console();
    for (const ScrollOp& op : c.scrolls)
        apply_scroll(op);
    c.scrolls.clear();
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x)
            if (c.cells[y][x] != g_shadow[y][x]) {
                draw_cell(y, x, c.cells[y][x]);
                g_shadow[y][x] = c.cells[y][x];
            }
    int cy = std::clamp(c.cur_y, 1, kRows), cx = std::clamp(c.cur_x, 1, kCols);
    wmove(stdscr, cy - 1, cx - 1);
    int shape = c.cursor_shape;
    // The block comes from Ss where the terminal has it, else from curses'
    // "very visible" cursor.
    set_visibility(shape == 0 ? 0 : (shape == 2 && !g_ss) ? 2 : 1);
    wnoutrefresh(stdscr);
    doupdate();
    send_cursor_shape(shape);
}

bool terminal_too_small() {
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    return rows < kRows || cols < kCols;
}

// Everything drawn again from the model, on a terminal whose picture is unknown.
void redraw_all() {
    forget_shadow();
    console().scrolls.clear();
    werase(stdscr);
    clearok(curscr, TRUE);
    g_notice_shown = false;
    g_cursor_visibility = -1;
    g_cursor_shape = -1;
}

// Resizing and resuming, noted by the handlers.
void handle_events() {
    bool again = false;
    if (term_take_resumed()) {
        // The terminal was reset behind curses' back: leave and enter curses
        // again, which brings back the alternate screen.
        endwin();
        doupdate();
        write_cap(cap("smkx"));
        again = true;
    }
    if (term_take_resized()) {
        struct winsize ws;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resizeterm(ws.ws_row, ws.ws_col);
        build_leave();
        again = true;
    }
    if (!again) return;
    redraw_all();
    g_too_small = terminal_too_small();
}

void present_now() {
    // Drawing is never cut by a stop or an ending, which would leave a sequence
    // half written before the leaving string.
    sigset_t stop, old;
    block_ending_signals(&old);
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    handle_events();
    if (g_too_small) {
        console().scrolls.clear();
        show_notice();
    } else {
        if (g_notice_shown) redraw_all();
        draw_model();
    }
    restore_signal_mask(&old);
}

// -------------------------------------------------------------- input

void leave_terminal(bool with_picture);

[[noreturn]] void end_of_input() {
    run_signal_cleanup();
    leave_terminal(false);
    term_signals_close_pipe();
    std::exit(1);
}

// Waits up to timeout_ms (-1: no limit) for input bytes or an event. Returns
// false when the time ran out; the end of the input ends the program.
bool wait_input(int timeout_ms) {
    TermWait w = term_wait_input(timeout_ms, term_wake_fd());
    if (w == TermWait::Ended) end_of_input();
    return w == TermWait::Ready;
}

struct TerminalBackend : Backend {
    int read_key() override {
        for (;;) {
            if (term_resized() || term_resumed()) present_now();
            if (term_input_size() == 0) {
                wait_input(-1);
                continue;
            }
            keydecoder::Decoded d =
                keydecoder::decode(g_keys, term_input(), term_input_size(), false, g_charset);
            if (d.outcome == keydecoder::Outcome::Partial) {
                if (wait_input(g_escdelay_ms)) continue;
                d = keydecoder::decode(g_keys, term_input(), term_input_size(), true, g_charset);
            }
            if (d.outcome == keydecoder::Outcome::Partial) continue; // nothing buffered
            term_consume(d.used);
            // While the notice asks for a larger window, keys are dropped.
            if (d.outcome == keydecoder::Outcome::Key && !g_too_small) return d.code;
        }
    }
    void present() override { present_now(); }
};

TerminalBackend g_backend;

// ------------------------------------------------------------ starting

// Whether curses can drive this terminal type, asked without writing anything.
bool usable_term(const char* term) {
    int err = 0;
    if (setupterm(term, STDOUT_FILENO, &err) != OK) return false;
    bool ok = cap("cup") != nullptr && !flag("hc") && !flag("gn");
    del_curterm(cur_term);
    return ok;
}

void fill_key_table() {
    g_keys = keydecoder::KeyTable{};
    for (std::size_t i = 0; i < keydecoder::kCapabilityCount; ++i)
        if (const char* s = cap(keydecoder::kCapabilities[i].name))
            g_keys.add(s, keydecoder::kCapabilities[i].code);
    keydecoder::add_alternates(g_keys);
}

// ---------------------------------------------------------- the exit picture

// The terminal's colour setting for a cell, from a clean state.
std::string colour_string(const Cell& c) {
    std::string s;
    append_cap(s, cap("sgr0"));
    const char* setaf = cap("setaf");
    const char* setab = cap("setab");
    if (g_have_colour && setaf && setab) {
        int f = g_use_bright ? c.fg & 15 : c.fg & 7;
        if ((c.fg & 8) && !g_use_bright) append_cap(s, cap("bold"));
        append_cap(s, tiparm(setaf, kCursesColour[f & 7] + ((f & 8) ? 8 : 0)));
        append_cap(s, tiparm(setab, kCursesColour[c.bg & 7]));
    } else {
        if ((c.bg & 7) != 0) append_cap(s, cap("rev"));
        if (c.fg & 8) append_cap(s, cap("bold"));
    }
    return s;
}

std::string glyph_bytes(unsigned char b) {
    char buf[MB_LEN_MAX];
    std::mbstate_t st{};
    std::size_t n = std::wcrtomb(buf, g_glyph[b], &st);
    return n == static_cast<std::size_t>(-1) ? std::string("?") : std::string(buf, n);
}

// The model on the normal screen: every cell written with explicit colours,
// except the terminal's very last cell where writing would scroll.
std::string exit_picture(int rows, int cols) {
    std::string out;
    const char* cup = cap("cup");
    if (!cup) return out;
    append_cap(out, cap("sgr0"));
    append_cap(out, cap("clear"), rows);
    bool last_cell_scrolls = flag("am") && !flag("xenl");
    const Console& con = console();
    int show_rows = std::min(rows, kRows), show_cols = std::min(cols, kCols);
    for (int y = 0; y < show_rows; ++y) {
        append_cap(out, tiparm(cup, y, 0));
        const Cell* prev = nullptr;
        for (int x = 0; x < show_cols; ++x) {
            const Cell& c = con.cells[y][x];
            if (!prev || prev->fg != c.fg || prev->bg != c.bg) {
                out += colour_string(c);
                // The last row is blanked in its colours first, so that the
                // one cell left unwritten is blank too.
                if (y == rows - 1 && x == 0) append_cap(out, cap("el"));
            }
            prev = &c;
            if (y == rows - 1 && x == cols - 1 && last_cell_scrolls) break;
            out += glyph_bytes(c.ch);
        }
    }
    append_cap(out, cap("sgr0"));
    append_cap(out, tiparm(cup, 0, 0));
    // The cursor keeps its block shape.
    if (con.cursor_shape == 2 && !g_ss) append_cap(out, cap("cvvis"));
    return out;
}

// 0 when the process can open one more descriptor, which curses needs for a
// moment to read the terminal's description; else why it cannot.
int descriptor_shortage() {
    int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return errno;
    close(fd);
    return 0;
}

// The start failed for a reason of the system's: its own text for it.
std::string cannot_start(int err) {
    return std::string(DK("kveltaro: kan ikke starte: ")) + cp865::from_locale(std::strerror(err));
}

} // namespace

int terminal_start(std::string& why) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        why = DK("kveltaro: standardinddata og standarduddata skal være en terminal.");
        return 1;
    }
    if (int err = descriptor_shortage()) {
        why = cannot_start(err);
        return 1;
    }
    const char* term = std::getenv("TERM");
    if (!term || !*term || !usable_term(term)) {
        why = std::string(DK("kveltaro: terminaltypen kan ikke bruges: TERM=")) +
              cp865::from_utf8(term ? term : "");
        return 1;
    }
    struct termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        why = DK("kveltaro: terminalens indstillinger kan ikke læses.");
        return 1;
    }
    term_set_modes(saved, saved);
    if (!term_signals_pipe()) {
        why = cannot_start(errno);
        return 1;
    }
    term_signals_install();
    g_escdelay_ms = read_escdelay();
    build_glyphs();

    int err = descriptor_shortage();
    g_screen = err == 0 ? newterm(term, stdout, stdin) : nullptr;
    if (!g_screen) {
        why = err != 0 ? cannot_start(err)
                       : std::string(DK("kveltaro: terminaltypen kan ikke bruges: TERM=")) +
                             cp865::from_utf8(term);
        term_signals_close_pipe();
        return 1;
    }
    set_term(g_screen);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    typeahead(-1);
    leaveok(stdscr, FALSE);

    struct termios t;
    tcgetattr(STDIN_FILENO, &t);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON);
    t.c_lflag |= ISIG;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
    def_prog_mode();
    struct termios program;
    tcgetattr(STDIN_FILENO, &program);
    term_set_modes(saved, program);

    g_have_colour = has_colors();
    if (g_have_colour) {
        start_color();
        g_use_bright = COLORS >= 16;
    }
    g_ss = cap("Ss");
    fill_key_table();
    std::string come_back;
    append_cap(come_back, cap("smkx"));
    term_set_come_back_text(come_back);
    build_leave();

    forget_shadow();
    g_too_small = terminal_too_small();
    werase(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
    term_write_come_back(); // keypad transmit
    term_set_active(true);
    return 0;
}

Backend* terminal_backend() {
    return &g_backend;
}

void terminal_finish() {
    leave_terminal(true);
    term_signals_close_pipe();
}

namespace {

// Out of curses, with or without the last picture on the normal screen.
void leave_terminal(bool with_picture) {
    if (!g_screen) return;
    sigset_t block, old;
    sigfillset(&block);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    if (term_resized()) {
        struct winsize ws;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) rows = ws.ws_row, cols = ws.ws_col;
    }
    std::string out;
    append_cap(out, cap("rmkx"));
    std::string picture = with_picture ? exit_picture(rows, cols) : std::string();
    term_set_active(false);
    endwin();
    out += picture;
    term_write(out.data(), out.size());
    tcsetattr(STDIN_FILENO, TCSADRAIN, &term_saved_modes());
    delscreen(g_screen);
    g_screen = nullptr;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

} // namespace
