// Threads beside the main one. Only the main thread hears the signals that end
// or stop the program (its handlers restore the terminal and remove a save's
// temporary file), so every other thread runs with all signals blocked but the
// ones a fault of its own raises: SIGBUS, SIGSEGV, SIGFPE, SIGILL. A thread that
// cannot be started is reported as a value; the caller does without it.
#pragma once

#include <cstddef>
#include <pthread.h>

// Starts fn(arg) on a new thread with the signal mask above; the creating
// thread's own mask is unchanged afterwards. 0 when started, 1 when not.
int thread_start(pthread_t& thread, void* (*fn)(void*), void* arg);

// The number of processors this process may run on (at least 1).
std::size_t usable_cpus();

// Gives the calling thread a table of open files of its own, for a thread that
// opens and closes many files beside others that do: in the process's one
// table every open and close takes the same lock. The thread's table keeps the
// standard streams and the index folder's handle (index_folder) alone; the
// process's other descriptors are closed in it, so that a copy it held could
// not keep a socket, a pipe or a file being saved open after its owner closed
// it. Files the thread opens afterwards are its own: another thread cannot use
// their descriptors. false where the kernel cannot, and in a ThreadSanitizer
// build (the thread keeps the process's table).
bool own_file_table();

// What the process maps now, in bytes, from /proc/self/statm: all of its
// address space (what RLIMIT_AS counts) and its data and stack (a little more
// than what RLIMIT_DATA counts). false where that cannot be read.
bool mapped_bytes(unsigned long long& all, unsigned long long& data);
