// The terminal backend: the only code that talks to curses.
//
// Output: curses (ncursesw) keeps the terminal's picture; we keep a shadow of
// what we last handed to curses, so that present() touches only the cells of
// the model that changed, and the model's recorded scrolls become curses'
// scrolling, which the terminal receives as its own scroll or insert/delete
// line. Every byte is drawn through the code page 865 table.
//
// Input: curses' keypad translation stays off; we read the raw bytes from
// standard input with poll() and hand them to the key decoder. A self-pipe
// wakes the wait for resizing and for resuming after Ctrl+Z.
//
// Signals: the handlers are installed before curses starts, so that curses
// leaves them alone. The ending ones only write precomputed strings and reset
// the terminal settings (both async-signal-safe), run the signal cleanup and
// re-raise the signal with its default action.
// The console's getch() and curses' getch() cannot be declared in one file; this
// file uses neither, so the console's is renamed here.
#define getch console_getch_not_used_here
#include "screen/terminal.h"
#include "screen/console.h"
#undef getch

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "screen/cp865.h"
#include "screen/keydecoder.h"
#include "screen/keys.h"
#include "screen/signals.h"

namespace {

// ------------------------------------------------------------------ state

// Set by the signal handlers, read by the program's own flow.
volatile sig_atomic_t g_active = 0;  // curses owns the terminal
volatile sig_atomic_t g_resized = 0; // SIGWINCH came
volatile sig_atomic_t g_resumed = 0; // continued after Ctrl+Z
int g_wake[2] = {-1, -1};            // the self-pipe: handlers write, the wait reads

struct termios g_saved;   // the terminal settings at start, restored on every way out
struct termios g_program; // our settings: cbreak, no echo, ISIG on, IXON off

// Strings the handlers write: leaving (back to the normal screen) and coming
// back after a stop. Built outside the handlers; two copies of the leaving
// string so that a rebuild after resizing never changes the one in use.
struct SignalText {
    char bytes[512];
    std::size_t size;
};
SignalText g_leave[2];
std::atomic<int> g_leave_index{0};
SignalText g_come_back;

SCREEN* g_screen = nullptr;
keydecoder::KeyTable g_keys;
keydecoder::Charset g_charset = keydecoder::Charset::Utf8;
int g_escdelay_ms = 25;

// Input bytes not yet decoded.
unsigned char g_in[256];
std::size_t g_in_len = 0;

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

// --------------------------------------------------------- raw writing

void write_all(const char* s, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(STDOUT_FILENO, s, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

void write_text(const SignalText& t) {
    write_all(t.bytes, t.size);
}

void set_text(SignalText& t, const std::string& s) {
    t.size = std::min(s.size(), sizeof t.bytes);
    std::memcpy(t.bytes, s.data(), t.size);
}

void append_cap(std::string& out, const char* s) {
    if (s) out += s;
}

// ----------------------------------------------------------- signals

// Leaving curses from a handler: async-signal-safe work only.
void leave_from_handler() {
    if (!g_active) return;
    write_text(g_leave[g_leave_index.load()]);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
}

void wake() {
    if (g_wake[1] >= 0) {
        char c = 1;
        ssize_t r = ::write(g_wake[1], &c, 1);
        (void)r; // a full pipe already wakes the wait
    }
}

// The signal with its default action, at once.
void raise_default(int sig) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

void on_ending(int sig) {
    leave_from_handler();
    g_active = 0;
    run_signal_cleanup();
    raise_default(sig);
}

void install(int sig, void (*handler)(int));

void on_stop(int) {
    int saved_errno = errno;
    bool was_active = g_active;
    leave_from_handler();
    raise_default(SIGTSTP);
    // Continued: back to our settings at once, the picture follows from the
    // program's flow.
    install(SIGTSTP, on_stop);
    if (was_active) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &g_program);
        write_text(g_come_back);
        g_resumed = 1;
        wake();
    }
    errno = saved_errno;
}

void on_resize(int) {
    int saved_errno = errno;
    g_resized = 1;
    wake();
    errno = saved_errno;
}

void install(int sig, void (*handler)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

void install_handlers() {
    static const int kEnding[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGINT, SIGSEGV, SIGBUS, SIGFPE,
                                  SIGILL,  SIGABRT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};
    for (int sig : kEnding) {
        // A signal ignored from the start (nohup, a background job) stays so.
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        install(sig, on_ending);
    }
    install(SIGTSTP, on_stop);
    install(SIGWINCH, on_resize);
}

// The leaving string for the current terminal size.
void build_leave() {
    std::string s;
    append_cap(s, cap("rmkx"));
    append_cap(s, cap("sgr0"));
    if (g_ss && cap("Se")) s += cap("Se");
    append_cap(s, cap("cnorm"));
    if (const char* rmcup = cap("rmcup")) {
        s += rmcup;
    } else if (const char* cup = cap("cup")) {
        int rows = 0, cols = 0;
        getmaxyx(stdscr, rows, cols);
        (void)cols;
        s += tiparm(cup, rows > 0 ? rows - 1 : 0, 0);
        s += "\r\n";
    }
    int next = 1 - g_leave_index.load();
    set_text(g_leave[next], s);
    g_leave_index.store(next);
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
    const char* s = tiparm(g_ss, shape == 2 ? 2 : 0);
    if (s) write_all(s, std::strlen(s));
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
    if (g_resumed) {
        g_resumed = 0;
        // The terminal was reset behind curses' back: leave and enter curses
        // again, which brings back the alternate screen.
        endwin();
        doupdate();
        if (const char* smkx = cap("smkx")) write_all(smkx, std::strlen(smkx));
        again = true;
    }
    if (g_resized) {
        g_resized = 0;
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
    sigset_t stop, old;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_BLOCK, &stop, &old);
    handle_events();
    if (g_too_small) {
        console().scrolls.clear();
        show_notice();
    } else {
        if (g_notice_shown) redraw_all();
        draw_model();
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// -------------------------------------------------------------- input

void leave_terminal(bool with_picture);

[[noreturn]] void end_of_input() {
    run_signal_cleanup();
    leave_terminal(false);
    std::exit(1);
}

void drain_wake() {
    char buf[64];
    while (::read(g_wake[0], buf, sizeof buf) > 0) {
    }
}

// Waits up to timeout_ms (-1: no limit) for input bytes or an event. Returns
// false when the time ran out.
bool wait_input(int timeout_ms) {
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    int r = poll(fds, 2, timeout_ms);
    if (r == 0) return false;
    if (r < 0) {
        if (errno == EINTR) return true;
        end_of_input();
    }
    if (fds[1].revents & POLLIN) drain_wake();
    if (fds[0].revents & POLLNVAL) end_of_input();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = ::read(STDIN_FILENO, g_in + g_in_len, sizeof g_in - g_in_len);
        if (n == 0) end_of_input();
        if (n < 0 && errno != EINTR && errno != EAGAIN) end_of_input();
        if (n > 0) g_in_len += static_cast<std::size_t>(n);
    }
    return true;
}

void consume(std::size_t n) {
    std::memmove(g_in, g_in + n, g_in_len - n);
    g_in_len -= n;
}

struct TerminalBackend : Backend {
    int read_key() override {
        for (;;) {
            if (g_resized || g_resumed) present_now();
            if (g_in_len == 0) {
                wait_input(-1);
                continue;
            }
            keydecoder::Decoded d = keydecoder::decode(g_keys, g_in, g_in_len, false, g_charset);
            if (d.outcome == keydecoder::Outcome::Partial) {
                if (wait_input(g_escdelay_ms)) continue;
                d = keydecoder::decode(g_keys, g_in, g_in_len, true, g_charset);
            }
            if (d.outcome == keydecoder::Outcome::Partial) continue; // nothing buffered
            consume(d.used);
            // While the notice asks for a larger window, keys are dropped.
            if (d.outcome == keydecoder::Outcome::Key && !g_too_small) return d.code;
        }
    }
    void present() override { present_now(); }
};

TerminalBackend g_backend;

// ------------------------------------------------------------ starting

int read_escdelay() {
    const char* s = std::getenv("ESCDELAY");
    if (!s || !*s) return 25;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (*end != 0 || v < 0) return 25;
    return static_cast<int>(std::min(v, 10000L));
}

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
        s += tiparm(setaf, kCursesColour[f & 7] + ((f & 8) ? 8 : 0));
        s += tiparm(setab, kCursesColour[c.bg & 7]);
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
    append_cap(out, cap("clear"));
    bool last_cell_scrolls = flag("am") && !flag("xenl");
    const Console& con = console();
    int show_rows = std::min(rows, kRows), show_cols = std::min(cols, kCols);
    for (int y = 0; y < show_rows; ++y) {
        out += tiparm(cup, y, 0);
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
    out += tiparm(cup, 0, 0);
    // The cursor keeps its block shape.
    if (con.cursor_shape == 2 && !g_ss) append_cap(out, cap("cvvis"));
    return out;
}

} // namespace

int terminal_start(std::string& why) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        why = DK("kveltaro: standardinddata og standarduddata skal være en terminal.");
        return 1;
    }
    const char* term = std::getenv("TERM");
    if (!term || !*term || !usable_term(term)) {
        why = std::string(DK("kveltaro: terminaltypen kan ikke bruges: TERM=")) +
              cp865::from_utf8(term ? term : "");
        return 1;
    }
    if (tcgetattr(STDIN_FILENO, &g_saved) != 0) {
        why = DK("kveltaro: terminalens indstillinger kan ikke læses.");
        return 1;
    }
    if (pipe(g_wake) != 0) {
        why = DK("kveltaro: kan ikke starte (pipe).");
        return 1;
    }
    for (int fd : g_wake) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    install_handlers();
    g_escdelay_ms = read_escdelay();
    build_glyphs();

    g_screen = newterm(term, stdout, stdin);
    if (!g_screen) {
        why = std::string(DK("kveltaro: terminaltypen kan ikke bruges: TERM=")) +
              cp865::from_utf8(term);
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
    tcgetattr(STDIN_FILENO, &g_program);

    g_have_colour = has_colors();
    if (g_have_colour) {
        start_color();
        g_use_bright = COLORS >= 16;
    }
    g_ss = cap("Ss");
    fill_key_table();
    std::string come_back;
    append_cap(come_back, cap("smkx"));
    set_text(g_come_back, come_back);
    build_leave();

    forget_shadow();
    g_too_small = terminal_too_small();
    werase(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
    write_text(g_come_back); // keypad transmit
    g_active = 1;
    return 0;
}

Backend* terminal_backend() {
    return &g_backend;
}

void terminal_finish() {
    leave_terminal(true);
}

namespace {

// Out of curses, with or without the last picture on the normal screen.
void leave_terminal(bool with_picture) {
    if (!g_screen) return;
    sigset_t block, old;
    sigfillset(&block);
    sigprocmask(SIG_BLOCK, &block, &old);
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    if (g_resized) {
        struct winsize ws;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) rows = ws.ws_row, cols = ws.ws_col;
    }
    std::string out;
    append_cap(out, cap("rmkx"));
    std::string picture = with_picture ? exit_picture(rows, cols) : std::string();
    g_active = 0;
    endwin();
    out += picture;
    write_all(out.data(), out.size());
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
    delscreen(g_screen);
    g_screen = nullptr;
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

} // namespace
