// Moving by sentences: a sentence ends at "!", ".", ";" or "?" and at an
// empty line; format lines and the end of the text are stops.
#pragma once

namespace meridox {

struct Line;

enum class SentenceClass { Blank, Word, Stop, SentenceEnd };

// The class of a column as the forward move sees it.
SentenceClass sentenceClassOf(const Line* line, int column);
// ... and as the backward move sees it: an empty line always ends a
// sentence, column 1 of the first line is a stop, behind the text is blank.
SentenceClass backwardSentenceClassOf(const Line* line, int column);

void nextSentence();      // 154
void previousSentence();  // 155

}  // namespace meridox
