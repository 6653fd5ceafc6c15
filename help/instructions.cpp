/*
 * Shows the instructions as a fixed series of full-screen pages. The text is kept as tables of
 * lines placed by row and column, and show_instructions goes through the tables in order: it draws
 * the shared frame, prints the page's lines over it and hands over to continue_prompt, which holds
 * the page until a key comes. Nothing wraps or flows, so a change of wording may mean moving the
 * lines after it by hand.
 */
#include "help/instructions.h"

#include "machine/screen.h"

#include <span>
#include <string_view>

namespace {

// One printed line of a page: where it starts and what it says.
struct PageLine {
    // The pages use rows 5 to 25, which keeps them below the heading in row 2 and above the prompt
    // in row 29.
    int row;
    int column;
    // A view of a string literal, which lasts as long as the program, so nothing is copied or
    // freed.
    std::string_view text;
};

// Headings start at column 3 and text at column 5. A blank line is a row number left out, such as
// 6 between the first heading and its text.
constexpr PageLine page_1[] = {
    {5, 3, "OBJECT:"},
    {7, 5, "The goal is to guide the snake into the white window at the top of"},
    {8, 5, "the screen. The snake cannot be turned until it is stopped by hitting"},
    {9, 5, "an object or a wall, and it must reach the window before the time"},
    {10, 5, "limit is exceeded."},
    {12, 3, "GAME PLAY:"},
    {14, 5, "The game starts on level 1 with 10 lives. Reaching the window in"},
    {15, 5, "time leads to the next level. When the time runs out, the player"},
    {16, 5, "goes back 1 level and loses 1 life. When all the lives are lost, the"},
    {17, 5, "game is over."},
    {19, 5, "Once it is moving, the snake does not stop until it hits (1) a"},
    {20, 5, "red or coloured box (explained on a later page), (2) a wall,"},
    {21, 5, "(3) its own tail or (4) the white window. The snake cannot"},
    {22, 5, "cross its own tail, so the player must think ahead so as not to"},
    {23, 5, "be trapped by the tail or by entering a small opening in a"},
    {24, 5, "block of boxes."},
};

// The second line of a bullet starts at the same column 10 and carries two spaces of its own, to
// line up with the words after "- ".
constexpr PageLine page_2[] = {
    {5, 5, "On winning and progressing to higher levels, the following features"},
    {6, 5, "change to make the game more difficult:"},
    {8, 10, "- The tail grows longer and longer. At its longest it is long"},
    {9, 10, "  enough to circle the whole screen."},
    {11, 10, "- The red boxes become smaller and fewer, which makes it harder"},
    {12, 10, "  to reflect off boxes in front of the white window."},
    {14, 10, "- The white window at the top of the screen gets smaller."},
    {16, 10, "- More and more coloured boxes appear. Their functions are given"},
    {17, 10, "  on the next page."},
    {19, 5, "Winning a level adds a portion of the remaining time to the"},
    {20, 5, "allotted time of the next level, so the allotted time builds up to"},
    {21, 5, "a maximum that depends on the difficulty level. Losing a level"},
    {22, 5, "reduces the time back to a minimum. Time can be protected with a"},
    {23, 5, "heart (see the section on hearts)."},
    {24, 5, "All time functions are adjusted automatically to the speed of the"},
    {25, 5, "computer."},
};

// Colour names start at column 8 and are padded so that name and dash take 13 characters; the
// descriptions then begin at column 21, where the continuation lines are placed.
constexpr PageLine page_3[] = {
    {5, 5, "During the game the available options are shown at the bottom of"},
    {6, 5, "the screen, and each is activated by its highlighted key: Pause,"},
    {7, 5, "use a Heart, Concede the level when trapped, toggle the Sound"},
    {8, 5, "ON/OFF, and Quit."},
    {10, 5, "On higher levels objects of other colours appear. Their functions"},
    {11, 5, "are as follows:"},
    {13, 8, "RED        - These boxes do nothing except allow the snake to turn."},
    {15, 8, "GREEN      - Each hit on a green box draws several more green"},
    {16, 21, "boxes."},
    {18, 8, "BLUE       - Each hit on a blue box adds 10 seconds to the"},
    {19, 21, "allotted time. The maximum time that can be earned"},
    {20, 21, "depends on how many blue boxes are on the screen."},
    {22, 8, "GREY       - Instant loss of the level when hit."},
    {24, 8, "PURPLE     - After a hit the snake continues at some random"},
    {25, 21, "place on the screen."},
};

// Continues the colour table with the same columns. The label BLINKING WHITE takes two rows, so
// its second row starts at column 8 and reaches column 21 by its own spaces instead of by its
// position.
constexpr PageLine page_4[] = {
    {5, 8, "LIGHT BLUE - Each hit on a light-blue cross decreases the"},
    {6, 21, "snake's speed."},
    {8, 8, "BROWN      - Each hit on a brown circle redraws the playfield,"},
    {9, 21, "and the snake starts again at the bottom."},
    {11, 8, "ORANGE     - This odd-shaped box cuts off a random length of"},
    {12, 21, "the end of the tail, which stays where it was cut"},
    {13, 21, "off. Hit too many times, the snake regains its full"},
    {14, 21, "length."},
    {16, 8, "BLINKING   - A bonus box that wins the level and leads to"},
    {17, 8, "WHITE        a bonus level for more points."},
    {19, 5, "Every 10 levels (10, 20, 30, 40 ...) there is a challenge level."},
    {20, 5, "Each challenge level is unique, and they become increasingly"},
    {21, 5, "difficult."},
    {22, 5, "Completing a challenge level within the allotted time gives a"},
    {23, 5, "bonus; failing it is not penalized."},
    {24, 5, "Each challenge level is offered only once."},
};

// The numbered options continue with four spaces inside the text, the width of "1 - ", and not
// with another column.
constexpr PageLine page_5[] = {
    {5, 5, "Every 10,000 points earn a red heart, which is shown under the score."},
    {6, 5, "During play the 'h' key uses a heart and offers a choice of:"},
    {7, 5, "(1) 2 more lives,"},
    {8, 5, "(2) protecting the accrued time limit for up to one loss, or"},
    {9, 5, "(3) saving the game at the current level."},
    {11, 5, "There are many other tricks to discover by playing."},
    {12, 5, "A clue: somewhere in the game there is a way to 'warp' ahead to"},
    {13, 5, "other levels."},
    {15, 3, "ADVANCED OPTIONS:"},
    {17, 5, "1 - The two-player option of the main menu makes players 1 and 2"},
    {18, 5, "    alternate playing levels."},
    {20, 5, "2 - Games can be saved and restarted later. A game is saved when asked at"},
    {21, 5, "    the end of every 10 levels, and restarted with the saved-game choice of"},
    {22, 5, "    the game-type menu after choosing a one- or two-player game."},
};

// The order here is the order of showing, and a new page has to be listed here to appear. Spans
// let tables of different lengths share one array.
constexpr std::span<const PageLine> pages[] = {page_1, page_2, page_3, page_4, page_5};

// The frame every page shares: the red border, the heading and the rule under it.
void draw_page_frame() {
    // Must come first: it removes the previous page together with its prompt.
    clear_screen();
    draw_box(1, 12, 639, 474, 12);
    set_text_color(14);
    // The heading's 18 characters fill columns 31 to 48, about the same middle as the prompt's
    // mirror column, 39.
    set_text_pos(2, 31);
    print_line("TUNDO INSTRUCTIONS");
    draw_line(1, 34, 639, 34, 12);
}

} // namespace

void show_instructions() {
    for (std::span<const PageLine> page : pages) {
        // Drawn before the text, since it clears the screen. It also leaves colour 14 set, in
        // which the page's lines are printed.
        draw_page_frame();
        for (const PageLine& line : page) {
            set_text_pos(line.row, line.column);
            print_line(line.text);
        }
        // The last page waits for a key too, and is still on the screen when this function
        // returns: clearing it is left to the caller.
        continue_prompt();
    }
}
