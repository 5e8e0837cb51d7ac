#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// Learning a new key from a burst of the remote: New starts collecting every line change, Add
// turns what was collected into a key at the end of the library.

// What the capture thread collects while a key is learned. New and Add write on the
// user-interface thread (the CLI's main thread); the capture thread appends.
extern std::mutex g_csLearn;                    // guards g_learnQueue
extern std::deque<std::uint32_t> g_learnQueue;  // capture appends while learning; learning reads
extern std::atomic<int> g_nEdgeCount;           // capture increments; learning resets and reads
extern std::atomic<int> g_bLearning;            // learning writes; capture reads

// Starts learning: the capture thread copies every duration into g_learnQueue from now on.
void OnNewKey();

// The burst collected since New so far, as Add would store it (without the quiet time before
// the first change). Safe while the capture thread collects; takes only g_csLearn, briefly.
std::vector<std::uint32_t> CollectedBurst();

// Adds the collected burst as a key named nameText (trimmed of spaces). Every check that fails
// shows its message and changes nothing; returns whether the key was added. On success learning
// ends, the key views get the key and g_bModified is set.
bool OnAddKey(const std::string& nameText);

// Nothing collected, not learning.
void ResetLearning();
