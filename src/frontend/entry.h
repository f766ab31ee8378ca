// entry.h -- the high-score check and the initials entry screen
#pragma once

// At the end of every game: when score beats a row, runs the entry screen
// for that row and then the leaderboard until the player leaves it.
void check_high_score(int score);

// The entry screen: moves the rows below down, lets the player type three
// characters, stores them with the score in row and saves the table.
void enter_high_score(int score, int row);
