#!/usr/bin/python3
"""The asset check must fail on each kind of fault: each case damages a fresh copy of Resources/
and expects the check to exit 1 naming the fault; the untouched copy must pass.

usage: check_catches_faults.py <Resources folder> <names.txt>
"""
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def edit_plist(path, change):
    with open(path, "rb") as f:
        data = plistlib.load(f)
    change(data)
    with open(path, "wb") as f:
        plistlib.dump(data, f)


def remove_frame(res):
    edit_plist(os.path.join(res, "fhd", "texture.plist"), lambda d: d["frames"].pop("game-chessr-horse2.png"))


def shrink_scale9(res):
    edit_plist(os.path.join(res, "hd", "texture.plist"), lambda d: d["frames"]["window-bg.png"].update(w=300))


def narrow_toast_centre(res):
    # The toast's frame recorded as drawn for a centre half a point narrower than the screens give.
    def change(d):
        d["frames"]["window-tips.png"]["insets"] = [13, 13, 2.5, 2.5]
    edit_plist(os.path.join(res, "hd", "texture.plist"), change)


def shift_board(res):
    def change(d):
        d["frames"]["game-chessboard.png"]["x"] += 30
    edit_plist(os.path.join(res, "hd", "texture.plist"), change)


def shift_traditional_board(res):
    def change(d):
        d["frames"]["game-chessboard-hant.png"]["y"] += 30
    edit_plist(os.path.join(res, "fhd", "texture2.plist"), change)


def overlap_frames(res):
    def change(d):
        a, b = d["frames"]["game-hint.png"], d["frames"]["game-undo.png"]
        b["x"], b["y"] = a["x"] + 4, a["y"] + 4
    edit_plist(os.path.join(res, "fhd", "texture.plist"), change)


def remove_timeline(res):
    os.remove(os.path.join(res, "data", "eat.csb"))


def garble_timeline(res):
    with open(os.path.join(res, "data", "kill.csb"), "w") as f:
        f.write("<plist><dict><key>format</key>")


def timeline_without_frame(res):
    edit_plist(os.path.join(res, "data", "check.csb"), lambda d: d["nodes"][1].update(frame="no-such-frame.png"))


def wrong_format(res):
    edit_plist(os.path.join(res, "data", "localized", "en", "string.plist"), lambda d: d.update(PlayerInfo="%d games, %d won"))


def sprite_key_to_nothing(res):
    edit_plist(os.path.join(res, "data", "localized", "zh", "string.plist"), lambda d: d.update(Sprite_VSAI="missing.png"))


def missing_help(res):
    edit_plist(os.path.join(res, "data", "localized", "zh", "string.plist"), lambda d: d.pop("Help_5_1"))


def missing_key(res):
    edit_plist(os.path.join(res, "data", "localized", "en", "string.plist"), lambda d: d.pop("LessDmd2"))


def missing_vietnamese_key(res):
    edit_plist(os.path.join(res, "data", "localized", "vi", "string.plist"), lambda d: d.pop("PieceStyle"))


def empty_traditional_key(res):
    edit_plist(os.path.join(res, "data", "localized", "zh-Hant", "string.plist"), lambda d: d.update(Undo=""))


def simplified_in_traditional(res):
    edit_plist(os.path.join(res, "data", "localized", "zh-Hant", "string.plist"), lambda d: d.update(Setting="设定"))


def decomposed_vietnamese(res):
    edit_plist(os.path.join(res, "data", "localized", "vi", "string.plist"), lambda d: d.update(Hint="Go\u031b\u0323i y\u0301"))


def english_as_vietnamese(res):
    shutil.copy(os.path.join(res, "data", "localized", "en", "string.plist"),
                os.path.join(res, "data", "localized", "vi", "string.plist"))


def missing_traditional_help(res):
    edit_plist(os.path.join(res, "data", "localized", "zh-Hant", "string.plist"), lambda d: d.pop("Help_5_0"))


def missing_traditional_piece(res):
    edit_plist(os.path.join(res, "hd", "texture2.plist"), lambda d: d["frames"].pop("game-chessb-car2-hant.png"))


def mixed_traditional_spelling(res):
    edit_plist(os.path.join(res, "data", "localized", "zh-Hant", "string.plist"),
               lambda d: d.update(FileKeep="儲存到對局記錄"))


def review_called_replay(res):
    edit_plist(os.path.join(res, "data", "localized", "zh", "string.plist"), lambda d: d.update(ReplayReview="复盘"))


def hand_added_key(res):
    edit_plist(os.path.join(res, "data", "localized", "en", "string.plist"), lambda d: d.update(HandAdded="Typed in"))


def frame_on_both_sheets(res):
    with open(os.path.join(res, "fhd", "texture.plist"), "rb") as f:
        board = plistlib.load(f)["frames"]["game-chessboard.png"]
    edit_plist(os.path.join(res, "fhd", "texture2.plist"), lambda d: d["frames"].update({"game-chessboard.png": board}))


def not_mp3(res):
    with open(os.path.join(res, "sound", "put.mp3"), "wb") as f:
        f.write(b"RIFF....WAVEfmt " + bytes(200))


def short_music(res):
    shutil.copy(os.path.join(res, "sound", "click.mp3"), os.path.join(res, "sound", "bgm.mp3"))


CASES = [
    (remove_frame, "frame game-chessr-horse2.png missing"),
    (shrink_scale9, "window-bg.png (300x208) is smaller than its cap insets"),
    (narrow_toast_centre, "window-tips.png was drawn for the cap insets [13, 13, 2.5, 2.5], the screens give 13,13,3,3"),
    (shift_board, "the lines of game-chessboard.png miss the intersections"),
    (shift_traditional_board, "the lines of game-chessboard-hant.png miss the intersections"),
    (overlap_frames, "overlap"),
    (remove_timeline, "eat.csb: missing"),
    (garble_timeline, "kill.csb: does not read as a property list"),
    (timeline_without_frame, "uses frame 'no-such-frame.png' missing"),
    (wrong_format, "PlayerInfo takes 'ddd'"),
    (sprite_key_to_nothing, "Sprite_VSAI names frame missing.png"),
    (missing_help, "help key Help_5_1 missing"),
    (missing_key, "key LessDmd2 missing"),
    (missing_vietnamese_key, "vi string table: key PieceStyle missing"),
    (empty_traditional_key, "zh-Hant string table: key Undo missing or empty"),
    (simplified_in_traditional, "zh-Hant string table: Setting holds simplified characters 设"),
    (decomposed_vietnamese, "vi string table: Hint is not in composed form"),
    (english_as_vietnamese, "vi string table: most texts are not Vietnamese"),
    (missing_traditional_help, "zh-Hant string table: help key Help_5_0 missing"),
    (missing_traditional_piece, "frame game-chessb-car2-hant.png missing"),
    (mixed_traditional_spelling, "zh-Hant string table: FileKeep writes 記錄 where the tables write 紀錄"),
    (review_called_replay, "zh string table: ReplayReview and Replay are both '复盘'"),
    (hand_added_key, "en string table: HandAdded differs from"),
    (frame_on_both_sheets, "frame game-chessboard.png is on more than one sheet"),
    (not_mp3, "put.mp3: not an MP3 file"),
    (short_music, "the music should last a minute or more"),
]


def run_check(res, names):
    p = subprocess.run([sys.executable, os.path.join(HERE, "check_assets.py"), res, names], capture_output=True, text=True)
    return p.returncode, p.stdout


def main():
    resources, names = sys.argv[1], sys.argv[2]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "Resources")
        shutil.copytree(resources, copy)
        code, out = run_check(copy, names)
        if code != 0:
            print("FAIL the untouched copy does not pass:\n" + out)
            failures += 1
        for damage, expected in CASES:
            case = os.path.join(tmp, damage.__name__)
            shutil.copytree(resources, case)
            damage(case)
            code, out = run_check(case, names)
            if code != 1 or expected not in out:
                print("FAIL %s: exit %d, expected %r in:\n%s" % (damage.__name__, code, expected, out))
                failures += 1
            else:
                print("ok   %s" % damage.__name__)
            shutil.rmtree(case)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
