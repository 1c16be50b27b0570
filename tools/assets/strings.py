"""The four string tables: key -> text, written as XML property lists: simplified Chinese ("zh"),
traditional Chinese ("zh-Hant", in the words of Taiwan and Hong Kong), English ("en") and
Vietnamese ("vi", in the words of cờ tướng players; texts in precomposed form, NFC).

Formats keep the arguments the screens pass: one integer for "LessDmd2", "Less", "ShopCoin",
"Level" and "LevelUnlock", three integers for "PlayerInfo", one text for "AppShareWord".
Keys starting with "Sprite_" name frames of the sprite sheet drawn in that language.
"""

ZH = {
    "AppName": "Varnesh象棋",
    "FileRefused": "无法打开这个棋谱文件：%s",
    "FileMoveRefused": "棋谱只能复盘到这一步之前：%s",
    "FileSeveralGames": "文件中有%d局棋，显示的是第一局",
    "FileNotDuringGame": "对局中不能打开棋谱文件",
    "MoveMark_Capture": "吃",
    "MoveMark_Check": "将",
    "MoveMark_Mate": "杀",
    "MoveOfMoves": "第%d步，共%d步",
    "ReplayFirst": "首步",
    "ReplayLast": "末步",
    "ReplayFlip": "翻转",
    "ResultRedWins": "红方胜",
    "ResultBlackWins": "黑方胜",
    "ResultDraw": "和棋",
    "ResultReason": "%s：%s",
    "Reason_Checkmate": "将死",
    "Reason_NoMove": "无子可走",
    "Reason_Perpetual": "长将或长捉",
    "Reason_Repetition": "重复局面",
    "Reason_NoAttackers": "双方都无进攻子力",
    "Reason_NoCapture": "一百步未吃子",
    "Reason_Length": "对局达到最长步数",
    "AppShareWord": "我在玩《%s》，十个难度的电脑对手等你挑战，快来和我下一盘象棋吧！",
    "QRShare": "扫描二维码，和我一起下象棋",
    "AI": "电脑",
    "Player": "玩家",
    "BlackStone": "黑方",
    "WhiteStone": "红方",
    "VSAI": "人机对战",
    "VSPlayer": "双人对战",
    "Level": "第%d关",
    "LevelUnlock": "第%d关尚未解锁：在已解锁的最高关卡中胜率超过一半，即可开启下一关。",
    "InvalidMove": "这步棋走不了",
    "WatchAds": "看广告得铜钱",
    "Undo": "悔棋",
    "Hint": "提示",
    "Help": "帮助",
    "Shop": "商店",
    "Coins": "铜钱",
    "Props": "道具",
    "ShopCoin": "%d铜钱",
    "LessDmd2": "铜钱不足，还差%d铜钱",
    "ShopUndo": "悔棋×5",
    "ShopUndoIntro": "退回你和电脑各一步",
    "ShopHint": "提示×5",
    "ShopHintIntro": "电脑替你走一步好棋",
    "ShopRelive": "复活×5",
    "ShopReliveIntro": "输棋后退回三个回合",
    "PurchaseUndoProps": "花400铜钱购买1次悔棋？",
    "PurchaseHintProps": "花600铜钱购买1次提示？",
    "PurchaseReliveProps": "花400铜钱购买1次复活？",
    "Relive": "复活",
    "ReliveIntro": "这盘棋输了。\n使用复活退回三个回合，再战一次？",
    "Less": "剩余复活：%d",
    "Confirm": "确定",
    "Cancel": "取消",
    "YES": "继续",
    "NO": "新局",
    "Back": "返回",
    "Home": "主页",
    "Flaunt": "炫耀",
    "View": "看棋盘",
    "Retry": "再来一局",
    "Restart": "重新开始",
    "RestartConfirm": "放弃这盘棋，重新开始？",
    "Quit": "退出",
    "QuitConfirm": "要退出游戏吗？",
    "Continue": "继续对局",
    "ContinueConfirm": "上次的对局还没有下完，\n要接着下吗？",
    "Pause": "暂停",
    "Setting": "设置",
    "Music": "音乐",
    "Sound": "音效",
    "Mark": "走法提示",
    "Share": "分享",
    "Rate": "评分",
    "PlayerInfo": "本关对局%d盘，胜%d盘，胜率%d%%",
    "StatisticsColumn_1": "关卡",
    "StatisticsColumn_2": "对局",
    "StatisticsColumn_3": "胜局",
    "StatisticsColumn_4": "胜率",
    "RecordWarning": "最多保存最近的101盘对局",
    "RecordEmpty": "还没有下完的对局记录",
    "Delete": "删除",
    "Replay": "复盘",
    "ConfirmDelete": "删除记录",
    "ConfirmDeleteIntro": "确定删除这盘对局记录吗？",
    "Language": "语言",
    "LanguageSystem": "跟随系统",
    "PieceStyle": "棋子",
    "PieceSimplified": "简体",
    "PieceTraditional": "繁体",
    "ThinkOnMyTime": "我思考时电脑也思考",
    "Sprite_VSAI": "home-btn-vsai-cn.png",
    "Sprite_VSPlayer": "home-btn-vsplayer-cn.png",
    "Sprite_History": "home-btn-history-cn.png",
    "Sprite_Statistics": "home-btn-statistics-cn.png",
    "Sprite_Title_VSAI": "title-level-cn.png",
    "Sprite_Title_HIS": "title-history-cn.png",
    "Sprite_Title_STA": "title-statistics-cn.png",
    "Sprite_Level": "level-word-cn.png",
    "Sprite_Pre": "replay-pre-cn.png",
    "Sprite_Next": "replay-next-cn.png",
    "Sprite_Auto": "replay-auto-cn.png",
    "Sprite_Stop": "replay-stop-cn.png",
}

ZH_HELP = [
    ("游戏简介",
     "红黑双方各有十六枚棋子，红方先走，轮流各走一步。\n"
     "把对方的将（帅）将死或困毙，就赢得这盘棋。\n"
     "人机对战有十个关卡，关卡越高，电脑想得越深；双人对战时两人轮流在同一台设备上走棋。"),
    ("棋子走法",
     "帅（将）：只能在九宫内走，每次横或竖走一格；双方的将帅不能在同一直线上直接照面。\n"
     "仕（士）：只能在九宫内斜走一格。\n"
     "相（象）：斜走两格，称为“象走田”，不能过河；田字中心有子时不能走，叫“塞象眼”。\n"
     "傌（马）：先直走一格再斜走一格，称为“马走日”；直走方向紧挨着有子时不能走，叫“蹩马腿”。\n"
     "俥（车）：横竖直走，格数不限，路上不能有子。\n"
     "炮（砲）：不吃子时走法和车一样；吃子时必须隔着一枚棋子（炮架）打过去。\n"
     "兵（卒）：过河前只能向前走一格；过河后也可以横走一格，但永远不能后退。"),
    ("胜负与和棋",
     "一方走棋后，对方的将帅无法躲开攻击，就是将死，走棋方获胜；轮到走棋的一方无子可动，也算输棋。\n"
     "不允许长将：一方连续不停地将军造成局面循环，长将的一方判负。\n"
     "不允许长捉：一方反复捉同一枚棋子造成循环，同样判负；双方都没有违规时，循环局面判为和棋。\n"
     "双方都没有可以过河进攻的棋子，或者双方连续一百步（各五十步）既无吃子也无将军，判为和棋。"),
    ("关卡与战绩",
     "开始时只开放第1关。在已开放的最高关卡中胜局超过对局数的一半，就会开放下一关。\n"
     "赢了一盘之后，下一盘由电脑先走，你执黑棋，棋盘会转过来，让你的棋子始终在下方。\n"
     "每关的对局数、胜局和胜率都记在“战绩统计”里；下完的对局保存在“对局记录”中，可以随时复盘。\n"
     "中途离开的对局会自动保存，下次进入同一关卡时可以接着下。"),
    ("道具与铜钱",
     "第一次进入游戏赠送10000铜钱，观看广告每次可再得1200铜钱。\n"
     "悔棋：退回你的上一步和电脑的应着，单买400铜钱。\n"
     "提示：电脑替你走出它算到的最好一步，单买600铜钱。\n"
     "复活：输棋后退回三个回合继续对弈，单买400铜钱。\n"
     "在商店里五个一组购买更划算。双人对战时悔棋和提示免费，不消耗道具。"),
    ("操作说明",
     "点一下自己的棋子把它拿起来，再点目标位置或者拖过去松手就能走棋。\n"
     "打开“走法提示”后，拿起棋子时会标出它能走到的位置。\n"
     "对局中点“帮助”，会把当前棋局做成图片分享给朋友，请他们帮你出主意。\n"
     "暂停菜单里可以开关音乐、音效和走法提示，也可以回到主页或重新开始。"),
]

EN = {
    "AppName": "Varnesh Xiangqi",
    "FileRefused": "This game file cannot be opened: %s",
    "FileMoveRefused": "The game replays up to a refused move: %s",
    "FileSeveralGames": "The file holds %d games; the first is shown",
    "FileNotDuringGame": "A game file cannot be opened during a game",
    "MoveMark_Capture": "x",
    "MoveMark_Check": "+",
    "MoveMark_Mate": "#",
    "MoveOfMoves": "Move %d of %d",
    "ReplayFirst": "First",
    "ReplayLast": "Last",
    "ReplayFlip": "Flip",
    "ResultRedWins": "Red wins",
    "ResultBlackWins": "Black wins",
    "ResultDraw": "Draw",
    "ResultReason": "%s: %s",
    "Reason_Checkmate": "checkmate",
    "Reason_NoMove": "no move left",
    "Reason_Perpetual": "perpetual check or chase",
    "Reason_Repetition": "repetition",
    "Reason_NoAttackers": "no attacking pieces left",
    "Reason_NoCapture": "100 plies without a capture",
    "Reason_Length": "the longest game",
    "AppShareWord": "I'm playing %s, Chinese chess against ten levels of computer opponents. Come and play a game with me!",
    "QRShare": "Scan the code and play xiangqi with me",
    "AI": "AI",
    "Player": "Player",
    "BlackStone": "Black",
    "WhiteStone": "Red",
    "VSAI": "VS Computer",
    "VSPlayer": "Two Players",
    "Level": "Level %d",
    "LevelUnlock": "Level %d is locked. Win more than half of your games at the highest open level to open the next one.",
    "InvalidMove": "That move is not possible",
    "WatchAds": "Free coins",
    "Undo": "Undo",
    "Hint": "Hint",
    "Help": "Help",
    "Shop": "Shop",
    "Coins": "Coins",
    "Props": "Props",
    "ShopCoin": "%d coins",
    "LessDmd2": "Not enough coins: %d more needed",
    "ShopUndo": "Undo x5",
    "ShopUndoIntro": "Take back your last move",
    "ShopHint": "Hint x5",
    "ShopHintIntro": "The computer moves for you",
    "ShopRelive": "Relive x5",
    "ShopReliveIntro": "Play on after a loss",
    "PurchaseUndoProps": "Buy 1 undo for 400 coins?",
    "PurchaseHintProps": "Buy 1 hint for 600 coins?",
    "PurchaseReliveProps": "Buy 1 relive for 400 coins?",
    "Relive": "Relive",
    "ReliveIntro": "You lost this game.\nGo back three moves and try again?",
    "Less": "Relives left: %d",
    "Confirm": "OK",
    "Cancel": "Cancel",
    "YES": "Continue",
    "NO": "New game",
    "Back": "Back",
    "Home": "Home",
    "Flaunt": "Show off",
    "View": "Board",
    "Retry": "Again",
    "Restart": "Restart",
    "RestartConfirm": "Give up this game and start again?",
    "Quit": "Quit",
    "QuitConfirm": "Do you want to leave the game?",
    "Continue": "Continue",
    "ContinueConfirm": "Your last game is not finished.\nDo you want to continue it?",
    "Pause": "Pause",
    "Setting": "Settings",
    "Music": "Music",
    "Sound": "Sound",
    "Mark": "Moves",
    "Share": "Share",
    "Rate": "Rate",
    "PlayerInfo": "This level: %d games, %d won, win rate %d%%",
    "StatisticsColumn_1": "Level",
    "StatisticsColumn_2": "Games",
    "StatisticsColumn_3": "Won",
    "StatisticsColumn_4": "Rate",
    "RecordWarning": "Only the latest 101 games are kept",
    "RecordEmpty": "No finished games yet",
    "Delete": "Delete",
    "Replay": "Replay",
    "ConfirmDelete": "Delete",
    "ConfirmDeleteIntro": "Delete the record of this game?",
    "Language": "Language",
    "LanguageSystem": "System",
    "PieceStyle": "Pieces",
    "PieceSimplified": "Simplified",
    "PieceTraditional": "Traditional",
    "ThinkOnMyTime": "Think on my time",
    "Sprite_VSAI": "home-btn-vsai-en.png",
    "Sprite_VSPlayer": "home-btn-vsplayer-en.png",
    "Sprite_History": "home-btn-history-en.png",
    "Sprite_Statistics": "home-btn-statistics-en.png",
    "Sprite_Title_VSAI": "title-level-en.png",
    "Sprite_Title_HIS": "title-history-en.png",
    "Sprite_Title_STA": "title-statistics-en.png",
    "Sprite_Level": "level-word-en.png",
    "Sprite_Pre": "replay-pre-en.png",
    "Sprite_Next": "replay-next-en.png",
    "Sprite_Auto": "replay-auto-en.png",
    "Sprite_Stop": "replay-stop-en.png",
}

EN_HELP = [
    ("The game",
     "Red and Black each have sixteen pieces. Red moves first, then the players take turns, one move each.\n"
     "You win by checkmating the enemy general, or by leaving the opponent with no move at all.\n"
     "Against the computer there are ten levels: the higher the level, the deeper the computer thinks. "
     "In a two-player game you take turns on the same device.\n"
     "Tap one of your pieces to pick it up, then tap where it should go, or drag it there. "
     "With \"Moves\" switched on, the points a picked-up piece can reach are marked."),
    ("How the pieces move",
     "General: one point up, down or sideways, never out of its palace. The two generals may not face each other on an open file.\n"
     "Advisor: one point diagonally inside the palace.\n"
     "Elephant: two points diagonally, never across the river; blocked when the point between is occupied.\n"
     "Horse: one point straight, then one diagonally outwards; blocked by a piece right next to it in the straight direction.\n"
     "Chariot: any distance along a rank or file.\n"
     "Cannon: moves like a chariot, but captures only by jumping over exactly one piece.\n"
     "Soldier: one point forward; after crossing the river also one point sideways. It never moves back."),
    ("Winning, losing and draws",
     "A side whose general is attacked and cannot escape is checkmated and loses.\n"
     "Perpetual check is not allowed: the side that repeats the position by checking without end loses. "
     "Chasing the same piece without end loses too; other repetitions are a draw.\n"
     "The game is also drawn when neither side has a piece left that can cross the river, "
     "or when fifty moves by each side pass without a capture or a check."),
    ("Levels and statistics",
     "At first only level 1 is open. Win more than half of your games at the highest open level to open the next one.\n"
     "After you win a game, the computer moves first in the next game of that level: you play Black and the board turns so that your pieces stay at the bottom.\n"
     "Games, wins and win rates of every level are kept in Statistics, and finished games in History, where you can replay them.\n"
     "A game you leave is saved, and you can continue it the next time you choose that level."),
    ("Props and coins",
     "You start with 10000 coins; every rewarded video brings 1200 more.\n"
     "Undo takes back your last move and the computer's reply (400 coins).\n"
     "Hint lets the computer play its best move for you (600 coins).\n"
     "Relive goes back three moves after a lost game so you can play on (400 coins).\n"
     "Packs of five in the shop cost less. In a two-player game undo and hint are free.\n"
     "Help turns the position into a picture you can share with friends who may know the answer."),
]


ZH_HANT = {
    "FileRefused": "無法打開這個棋譜檔案：%s",
    "FileMoveRefused": "棋譜只能復盤到這一步之前：%s",
    "FileSeveralGames": "檔案中有%d局棋，顯示的是第一局",
    "FileNotDuringGame": "對局中不能打開棋譜檔案",
    "MoveMark_Capture": "吃",
    "MoveMark_Check": "將",
    "MoveMark_Mate": "殺",
    "MoveOfMoves": "第%d步，共%d步",
    "ReplayFirst": "首步",
    "ReplayLast": "末步",
    "ReplayFlip": "翻轉",
    "ResultRedWins": "紅方勝",
    "ResultBlackWins": "黑方勝",
    "ResultDraw": "和棋",
    "ResultReason": "%s：%s",
    "Reason_Checkmate": "將死",
    "Reason_NoMove": "無子可走",
    "Reason_Perpetual": "長將或長捉",
    "Reason_Repetition": "重複局面",
    "Reason_NoAttackers": "雙方都無進攻子力",
    "Reason_NoCapture": "一百步未吃子",
    "Reason_Length": "對局達到最長步數",
    "AppName": "Varnesh象棋",
    "AppShareWord": "我在玩《%s》，十個難度的電腦對手等你來挑戰，快來跟我下一盤象棋吧！",
    "QRShare": "掃描條碼，跟我一起下象棋",
    "AI": "電腦",
    "Player": "玩家",
    "BlackStone": "黑方",
    "WhiteStone": "紅方",
    "VSAI": "人機對戰",
    "VSPlayer": "雙人對戰",
    "Level": "第%d關",
    "LevelUnlock": "第%d關尚未解鎖：在已解鎖的最高關卡中勝率超過一半，就能開啟下一關。",
    "InvalidMove": "這步棋不能走",
    "WatchAds": "看廣告得銅錢",
    "Undo": "悔棋",
    "Hint": "提示",
    "Help": "幫助",
    "Shop": "商店",
    "Coins": "銅錢",
    "Props": "道具",
    "ShopCoin": "%d銅錢",
    "LessDmd2": "銅錢不夠，還差%d銅錢",
    "ShopUndo": "悔棋×5",
    "ShopUndoIntro": "退回你和電腦各一步",
    "ShopHint": "提示×5",
    "ShopHintIntro": "電腦替你走一步好棋",
    "ShopRelive": "復活×5",
    "ShopReliveIntro": "輸棋後退回三個回合",
    "PurchaseUndoProps": "花400銅錢買1次悔棋？",
    "PurchaseHintProps": "花600銅錢買1次提示？",
    "PurchaseReliveProps": "花400銅錢買1次復活？",
    "Relive": "復活",
    "ReliveIntro": "這盤棋輸了。\n使用復活退回三個回合，再戰一次？",
    "Less": "剩餘復活：%d",
    "Confirm": "確定",
    "Cancel": "取消",
    "YES": "繼續",
    "NO": "新局",
    "Back": "返回",
    "Home": "首頁",
    "Flaunt": "炫耀",
    "View": "看棋盤",
    "Retry": "再來一局",
    "Restart": "重新開始",
    "RestartConfirm": "放棄這盤棋，重新開始？",
    "Quit": "退出",
    "QuitConfirm": "要退出遊戲嗎？",
    "Continue": "繼續對局",
    "ContinueConfirm": "上次的對局還沒下完，\n要接著下嗎？",
    "Pause": "暫停",
    "Setting": "設定",
    "Music": "音樂",
    "Sound": "音效",
    "Mark": "走法提示",
    "Share": "分享",
    "Rate": "評分",
    "PlayerInfo": "本關對局%d盤，勝%d盤，勝率%d%%",
    "StatisticsColumn_1": "關卡",
    "StatisticsColumn_2": "對局",
    "StatisticsColumn_3": "勝局",
    "StatisticsColumn_4": "勝率",
    "RecordWarning": "最多儲存最近的101盤對局",
    "RecordEmpty": "還沒有下完的對局紀錄",
    "Delete": "刪除",
    "Replay": "複盤",
    "ConfirmDelete": "刪除紀錄",
    "ConfirmDeleteIntro": "確定要刪除這盤對局紀錄嗎？",
    "Language": "語言",
    "LanguageSystem": "跟隨系統",
    "PieceStyle": "棋子",
    "PieceSimplified": "簡體",
    "PieceTraditional": "繁體",
    "ThinkOnMyTime": "我思考時電腦也思考",
    "Sprite_VSAI": "home-btn-vsai-hant.png",
    "Sprite_VSPlayer": "home-btn-vsplayer-hant.png",
    "Sprite_History": "home-btn-history-hant.png",
    "Sprite_Statistics": "home-btn-statistics-hant.png",
    "Sprite_Title_VSAI": "title-level-hant.png",
    "Sprite_Title_HIS": "title-history-hant.png",
    "Sprite_Title_STA": "title-statistics-hant.png",
    "Sprite_Level": "level-word-hant.png",
    "Sprite_Pre": "replay-pre-hant.png",
    "Sprite_Next": "replay-next-hant.png",
    "Sprite_Auto": "replay-auto-hant.png",
    "Sprite_Stop": "replay-stop-hant.png",
}

ZH_HANT_HELP = [
    ("遊戲簡介",
     "紅黑雙方各有十六枚棋子，紅方先走，雙方輪流各走一步。\n"
     "把對方的帥（將）將死或困斃，就贏得這盤棋。\n"
     "人機對戰共有十個關卡，關卡越高，電腦想得越深；雙人對戰時，兩人輪流在同一台裝置上走棋。"),
    ("棋子走法",
     "帥（將）：只能在九宮內走，每次橫走或直走一格；雙方的帥和將不能在同一條直線上直接照面。\n"
     "仕（士）：只能在九宮內斜走一格。\n"
     "相（象）：斜走兩格，稱為「象走田」，不能過河；田字中心有棋子時不能走，叫「塞象眼」。\n"
     "傌（馬）：先直走一格再斜走一格，稱為「馬走日」；直走方向緊貼著有棋子時不能走，叫「蹩馬腿」。\n"
     "俥（車）：橫走直走，格數不限，路上不能有棋子。\n"
     "炮（砲）：不吃子時走法和車一樣；吃子時必須隔著一枚棋子（炮架）打過去。\n"
     "兵（卒）：過河前只能向前走一格；過河後也可以橫走一格，但永遠不能後退。"),
    ("勝負與和棋",
     "一方走棋後，對方的帥（將）無法躲開攻擊，就是將死，走棋的一方獲勝；輪到走棋的一方無子可動，也算輸棋。\n"
     "不允許長將：一方連續不停地將軍造成局面循環，長將的一方判負。\n"
     "不允許長捉：一方反覆捉同一枚棋子造成循環，同樣判負；雙方都沒有違規時，循環局面判為和棋。\n"
     "雙方都沒有能過河進攻的棋子，或雙方連續一百步（各五十步）既沒有吃子也沒有將軍，判為和棋。"),
    ("關卡與戰績",
     "一開始只開放第1關。在已開放的最高關卡中，勝局超過對局數的一半，就會開放下一關。\n"
     "贏了一盤之後，下一盤由電腦先走，你執黑棋，棋盤會轉過來，讓你的棋子一直在下方。\n"
     "每一關的對局數、勝局和勝率都記在「戰績統計」裡；下完的對局存在「對局紀錄」中，隨時可以複盤。\n"
     "中途離開的對局會自動儲存，下次進入同一關卡時可以接著下。"),
    ("道具與銅錢",
     "第一次進入遊戲贈送10000銅錢，每看一次廣告可再得1200銅錢。\n"
     "悔棋：退回你的上一步和電腦的應著，單買400銅錢。\n"
     "提示：電腦替你走出它算到的最好一步，單買600銅錢。\n"
     "復活：輸棋後退回三個回合繼續對弈，單買400銅錢。\n"
     "在商店裡五個一組購買比較划算。雙人對戰時悔棋和提示免費，不消耗道具。"),
    ("操作說明",
     "點一下自己的棋子把它拿起來，再點目標位置，或拖過去放開，就能走棋。\n"
     "打開「走法提示」後，拿起棋子時會標出它能走到的位置。\n"
     "對局中點「幫助」，會把目前的棋局做成圖片分享給朋友，請他們幫你出主意。\n"
     "暫停選單裡可以開關音樂、音效和走法提示，也可以回到首頁或重新開始。\n"
     "在「設定」裡可以選擇語言，以及棋子上用簡體字還是繁體字。"),
]

VI = {
    "FileRefused": "Không mở được tệp ván cờ này: %s",
    "FileMoveRefused": "Ván cờ chỉ xem lại được đến trước nước bị từ chối: %s",
    "FileSeveralGames": "Tệp có %d ván; đang hiện ván đầu tiên",
    "FileNotDuringGame": "Không thể mở tệp ván cờ khi đang chơi",
    "MoveMark_Capture": "x",
    "MoveMark_Check": "+",
    "MoveMark_Mate": "#",
    "MoveOfMoves": "Nước %d / %d",
    "ReplayFirst": "Đầu",
    "ReplayLast": "Cuối",
    "ReplayFlip": "Lật",
    "ResultRedWins": "Đỏ thắng",
    "ResultBlackWins": "Đen thắng",
    "ResultDraw": "Hòa",
    "ResultReason": "%s: %s",
    "Reason_Checkmate": "chiếu bí",
    "Reason_NoMove": "hết nước đi",
    "Reason_Perpetual": "chiếu hoặc đuổi mãi",
    "Reason_Repetition": "lặp lại thế cờ",
    "Reason_NoAttackers": "không còn quân tấn công",
    "Reason_NoCapture": "100 nước không ăn quân",
    "Reason_Length": "ván cờ dài nhất",
    "AppName": "Varnesh Cờ Tướng",
    "AppShareWord": "Mình đang chơi %s, đánh cờ tướng với máy qua mười cấp độ. Vào đánh với mình một ván nhé!",
    "QRShare": "Quét mã để chơi cờ cùng mình",
    "AI": "Máy",
    "Player": "Bạn",
    "BlackStone": "Đen",
    "WhiteStone": "Đỏ",
    "VSAI": "Đấu với máy",
    "VSPlayer": "Hai người",
    "Level": "Cấp %d",
    "LevelUnlock": "Cấp %d chưa mở. Hãy thắng hơn nửa số ván ở cấp cao nhất đã mở để mở cấp tiếp theo.",
    "InvalidMove": "Không đi được nước này",
    "WatchAds": "Nhận xu",
    "Undo": "Đi lại",
    "Hint": "Gợi ý",
    "Help": "Trợ giúp",
    "Shop": "Cửa hàng",
    "Coins": "Xu",
    "Props": "Vật phẩm",
    "ShopCoin": "%d xu",
    "LessDmd2": "Không đủ xu: còn thiếu %d xu",
    "ShopUndo": "Đi lại x5",
    "ShopUndoIntro": "Rút lại nước vừa đi",
    "ShopHint": "Gợi ý x5",
    "ShopHintIntro": "Máy đi giúp bạn",
    "ShopRelive": "Hồi sinh x5",
    "ShopReliveIntro": "Chơi tiếp khi đã thua",
    "PurchaseUndoProps": "Mua 1 lượt đi lại giá 400 xu?",
    "PurchaseHintProps": "Mua 1 lượt gợi ý giá 600 xu?",
    "PurchaseReliveProps": "Mua 1 lượt hồi sinh giá 400 xu?",
    "Relive": "Hồi sinh",
    "ReliveIntro": "Bạn đã thua ván này.\nLùi lại ba nước và đánh tiếp?",
    "Less": "Lượt hồi sinh còn lại: %d",
    "Confirm": "Đồng ý",
    "Cancel": "Hủy",
    "YES": "Đánh tiếp",
    "NO": "Ván mới",
    "Back": "Quay lại",
    "Home": "Trang chủ",
    "Flaunt": "Khoe",
    "View": "Xem cờ",
    "Retry": "Ván nữa",
    "Restart": "Chơi lại",
    "RestartConfirm": "Bỏ ván này và chơi lại từ đầu?",
    "Quit": "Thoát",
    "QuitConfirm": "Bạn có muốn rời trò chơi?",
    "Continue": "Đánh tiếp",
    "ContinueConfirm": "Ván trước chưa đánh xong.\nBạn có muốn đánh tiếp không?",
    "Pause": "Tạm dừng",
    "Setting": "Cài đặt",
    "Music": "Nhạc",
    "Sound": "Âm thanh",
    "Mark": "Nước đi",
    "Share": "Chia sẻ",
    "Rate": "Đánh giá",
    "PlayerInfo": "Cấp này: %d ván, thắng %d, tỉ lệ thắng %d%%",
    "StatisticsColumn_1": "Cấp",
    "StatisticsColumn_2": "Số ván",
    "StatisticsColumn_3": "Thắng",
    "StatisticsColumn_4": "Tỉ lệ",
    "RecordWarning": "Chỉ giữ 101 ván gần nhất",
    "RecordEmpty": "Chưa có ván nào đánh xong",
    "Delete": "Xóa",
    "Replay": "Xem lại",
    "ConfirmDelete": "Xóa",
    "ConfirmDeleteIntro": "Xóa biên bản ván cờ này?",
    "Language": "Ngôn ngữ",
    "LanguageSystem": "Theo máy",
    "PieceStyle": "Chữ trên quân",
    "PieceSimplified": "Giản thể",
    "PieceTraditional": "Phồn thể",
    "ThinkOnMyTime": "Máy nghĩ cả lúc tôi nghĩ",
    "Sprite_VSAI": "home-btn-vsai-vi.png",
    "Sprite_VSPlayer": "home-btn-vsplayer-vi.png",
    "Sprite_History": "home-btn-history-vi.png",
    "Sprite_Statistics": "home-btn-statistics-vi.png",
    "Sprite_Title_VSAI": "title-level-vi.png",
    "Sprite_Title_HIS": "title-history-vi.png",
    "Sprite_Title_STA": "title-statistics-vi.png",
    "Sprite_Level": "level-word-vi.png",
    "Sprite_Pre": "replay-pre-vi.png",
    "Sprite_Next": "replay-next-vi.png",
    "Sprite_Auto": "replay-auto-vi.png",
    "Sprite_Stop": "replay-stop-vi.png",
}

VI_HELP = [
    ("Luật chơi",
     "Bên Đỏ và bên Đen mỗi bên có mười sáu quân. Đỏ đi trước, sau đó hai bên lần lượt đi, mỗi lần một nước.\n"
     "Bạn thắng khi chiếu bí Tướng đối phương, hoặc khi đối phương hết nước đi.\n"
     "Đấu với máy có mười cấp độ: cấp càng cao, máy tính càng sâu. "
     "Ở chế độ hai người, hai bạn lần lượt đi trên cùng một thiết bị.\n"
     "Chạm vào một quân của bạn để nhấc lên, rồi chạm vào chỗ muốn đi hoặc kéo quân tới đó. "
     "Khi bật \"Nước đi\", những điểm quân đang nhấc có thể tới sẽ được đánh dấu.\n"
     "Trong Cài đặt, bạn chọn được ngôn ngữ và kiểu chữ trên quân cờ (giản thể hoặc phồn thể)."),
    ("Cách đi của các quân",
     "Tướng: đi một bước lên, xuống hoặc sang ngang, không ra khỏi cung. Hai Tướng không được đối mặt trên một cột không có quân chắn.\n"
     "Sĩ: đi chéo một bước trong cung.\n"
     "Tượng: đi chéo hai bước, không được qua sông; không đi được khi điểm ở giữa có quân (bị cản mắt).\n"
     "Mã: đi thẳng một bước rồi chéo một bước ra ngoài; không đi được khi có quân đứng sát theo hướng đi thẳng (bị cản chân).\n"
     "Xe: đi ngang hoặc dọc, bao nhiêu ô cũng được.\n"
     "Pháo: đi như Xe, nhưng chỉ ăn quân khi nhảy qua đúng một quân làm ngòi.\n"
     "Tốt: đi thẳng một bước; qua sông rồi thì được đi ngang một bước. Tốt không bao giờ đi lùi."),
    ("Thắng, thua và hòa",
     "Bên có Tướng bị chiếu mà không thoát được là bị chiếu bí và thua.\n"
     "Không được chiếu mãi: bên lặp lại thế cờ bằng cách chiếu không ngừng sẽ bị xử thua. "
     "Đuổi bắt mãi một quân cũng bị xử thua; các trường hợp lặp lại khác là hòa.\n"
     "Ván cờ cũng hòa khi cả hai bên không còn quân nào qua sông được, "
     "hoặc khi mỗi bên đi năm mươi nước mà không ăn quân và không chiếu tướng."),
    ("Cấp độ và thành tích",
     "Lúc đầu chỉ mở cấp 1. Thắng hơn nửa số ván ở cấp cao nhất đã mở để mở cấp tiếp theo.\n"
     "Sau khi bạn thắng một ván, ván sau ở cấp đó máy đi trước: bạn cầm quân Đen và bàn cờ xoay lại để quân của bạn luôn ở phía dưới.\n"
     "Số ván, số ván thắng và tỉ lệ thắng của từng cấp nằm trong Thành tích; các ván đã đánh xong nằm trong Ván đã chơi, nơi bạn có thể xem lại.\n"
     "Ván bạn bỏ dở được lưu lại, lần sau chọn cấp đó bạn có thể đánh tiếp."),
    ("Vật phẩm và xu",
     "Bạn bắt đầu với 10000 xu; mỗi lần xem video có thưởng được thêm 1200 xu.\n"
     "Đi lại rút lại nước vừa đi của bạn và nước đáp của máy (400 xu).\n"
     "Gợi ý để máy đi nước tốt nhất thay bạn (600 xu).\n"
     "Hồi sinh lùi lại ba nước sau khi thua để bạn đánh tiếp (400 xu).\n"
     "Mua gói năm lượt trong cửa hàng thì rẻ hơn. Khi hai người chơi, đi lại và gợi ý đều miễn phí.\n"
     "Trợ giúp biến thế cờ thành một bức ảnh để bạn gửi bạn bè nhờ chỉ nước."),
]

TABLES = {"zh": (ZH, ZH_HELP), "zh-Hant": (ZH_HANT, ZH_HANT_HELP), "en": (EN, EN_HELP), "vi": (VI, VI_HELP)}


def table(language):
    """The complete key -> text dictionary of one language ("zh", "zh-Hant", "en" or "vi")."""
    base, helps = TABLES[language]
    out = dict(base)
    for i, (title, text) in enumerate(helps):
        out["Help_%d_0" % i] = title
        out["Help_%d_1" % i] = text
    return out


def write(resources):
    import os
    import plistlib
    import unicodedata
    for language in TABLES:
        folder = os.path.join(resources, "data", "localized", language)
        os.makedirs(folder, exist_ok=True)
        texts = {k: unicodedata.normalize("NFC", v) for k, v in table(language).items()}
        with open(os.path.join(folder, "string.plist"), "wb") as f:
            plistlib.dump(texts, f, fmt=plistlib.FMT_XML, sort_keys=True)
