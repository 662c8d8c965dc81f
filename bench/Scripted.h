// The one-shot modes of quorvale_bench that the scripts in bench/ time or
// call between runs. Each takes the arguments after its flag and returns
// the process's exit status.
#pragma once

// --floor FILE...: the floor (Floor.h) over each file, one after another.
int FloorFiles(int argc, char** argv);

// --restore FOLDER...: puts back the heads of batches that --make-batch wrote.
int RestoreFolders(int argc, char** argv);

// --peak-rss COMMAND [ARG...]: runs the command and prints its peak resident
// size to standard error; its exit status.
int PeakRss(int argc, char** argv);

// --make-links FOLDER N SOURCE...: N hard links, 1,000 a subfolder, each to
// the next of the sources in turn; their paths on standard output, one a line.
int MakeLinks(int argc, char** argv);
