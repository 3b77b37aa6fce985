// The corrections that every primitive inserting or removing cells or lines
// applies to the block ends and markers. Marker positions are examined only
// on lines flagged LineHasMarker.
#pragma once

namespace meridox {

struct Line;

// n cells inserted at column c of line: block ends after c and markers at
// or after c move right.
void correctForInsertion(Line* line, int column, int count);
// n cells deleted at column c: block ends after c and markers after c move
// left (markers not below 1); an emptied block is cleared.
void correctForDeletion(Line* line, int column, int count);
// The text behind column c of line moved by delta cells (centring,
// replacing): block ends and markers behind c move along, never onto c or
// before it (nor before column 1); an emptied block is cleared.
void shiftPositionsBehind(Line* line, int column, int delta);
// Line split at column c into line and newLine, whose text starts at
// column indent: markers at or after c move to newLine.
void moveMarkersForSplit(Line* line, int column, Line* newLine, int indent);
// The same for the block ends (begin at or after c, end after c); newLine
// inherits the block flag while the block is shown.
void moveBlockEndsForSplit(Line* line, int column, Line* newLine, int indent);
// The next line joined to line after column k: its markers move along.
void moveMarkersForJoin(Line* from, Line* to, int offset);
// ... and its block ends.
void moveBlockEndsForJoin(Line* from, Line* to, int offset);
// Line about to be removed from its text: block ends on it move to the
// next line (or the end of the previous one); both on it unset the block.
void correctForLineRemoval(Line* line);
// Line blanked from column c to its end.
void correctForBlanking(Line* line, int column);
// Every marker on the line is unset.
void clearMarkersOn(Line* line);
// Both block ends on one line with begin >= end: the block is unset.
void clearEmptyBlock();
// LineInBlock off on every line of every window's text.
void clearBlockFlags();
// Sets LineHasMarker on a line exactly when a marker points into it.
void refreshMarkerFlag(Line* line);

}  // namespace meridox
