// The hall's board, its runs waiting for their replay and those refused, read from the hall's
// own interface (docs/hall.md) and shown as text: every name and reason is a player's or the
// recording's text, and goes into the page only as such, never as markup.
"use strict";
(function () {
  const query = new URLSearchParams(location.search);
  const chosenRun = /^[0-9]{1,18}$/.test(query.get("run") || "") ? query.get("run") : null;
  const players = document.getElementById("players");
  const difficulty = document.getElementById("difficulty");
  const fromSaved = document.getElementById("from-saved");
  const message = document.getElementById("message");
  let siteServed = false;
  let byDifficulty = 0; // 0: the board's order; 1 or -1: by difficulty, up or down
  let shownRuns = [];

  players.value = query.get("players") === "2" ? "2" : "1";
  if (/^[1-9]$/.test(query.get("difficulty") || "")) difficulty.value = query.get("difficulty");
  fromSaved.checked = query.get("from_saved") === "1";

  async function read(address) {
    const response = await fetch(address, { cache: "no-store", credentials: "same-origin" });
    const body = await response.json();
    if (!response.ok) throw new Error(body.error || response.status + " " + response.statusText);
    return body;
  }

  function cell(row, text, className) {
    const td = document.createElement("td");
    td.textContent = text;
    if (className) td.className = className;
    row.appendChild(td);
    return td;
  }

  function link(text, href) {
    const a = document.createElement("a");
    a.textContent = text;
    a.href = href;
    return a;
  }

  function day(moment) {
    return moment ? moment.replace("T", " ").replace("Z", " UTC") : "";
  }

  function nameCell(row, name) {
    if (name === null) cell(row, "unnamed", "unnamed");
    else cell(row, name);
  }

  // The web page's replay of the recording, at the game's own pace, where this site serves it.
  function watchCell(row, run) {
    const td = cell(row, "");
    if (siteServed)
      td.appendChild(link("Watch", "/index.html?replay=" + encodeURIComponent(run.recording)));
    else td.appendChild(link("Recording", run.recording));
  }

  function showBoard(runs) {
    const body = document.querySelector("#board tbody");
    body.replaceChildren();
    const rows = runs.slice();
    if (byDifficulty)
      rows.sort((a, b) => byDifficulty * (a.difficulty - b.difficulty) || a.place - b.place);
    for (const run of rows) {
      const row = document.createElement("tr");
      row.id = "run-" + run.id + "-" + run.player;
      if (String(run.id) === chosenRun) row.className = "chosen";
      cell(row, String(run.place), "number");
      nameCell(row, run.name);
      cell(row, run.score.toLocaleString("en"), "number");
      cell(row, String(run.level), "number");
      cell(row, String(run.difficulty), "number");
      cell(row, day(run.recorded));
      cell(row, day(run.verified));
      watchCell(row, run);
      body.appendChild(row);
    }
    document.getElementById("empty").hidden = runs.length > 0;
  }

  function showList(id, runs, describe) {
    const body = document.querySelector("#" + id + " tbody");
    body.replaceChildren();
    for (const run of runs) {
      const row = document.createElement("tr");
      row.id = id + "-" + run.id;
      cell(row, String(run.id), "number");
      cell(row, day(run.submitted));
      cell(row, describe(run));
      body.appendChild(row);
    }
    document.getElementById("none-" + id).hidden = runs.length > 0;
  }

  function waiting(run) {
    return run.verifying ? "being replayed" : run.attempts ? "waiting to be replayed again"
      : "waiting for its replay";
  }

  // The run the address names, as the game's page and the desktop's --submit show it.
  function showChosen(run) {
    const section = document.getElementById("run");
    section.hidden = false;
    section.replaceChildren();
    const title = document.createElement("h2");
    title.textContent = "Run " + run.id;
    section.appendChild(title);
    const text = document.createElement("p");
    text.id = "run-status";
    if (run.status === "pending") {
      text.textContent = "Pending: " + waiting(run) + ".";
    } else if (run.status === "rejected") {
      text.textContent = "Refused: " + run.reason + ".";
    } else {
      const each = run.players.map((player) =>
        (player.name === null ? "unnamed" : player.name) + ", " +
        player.score.toLocaleString("en") + " points at level " + player.level +
        ": place " + player.place + " of difficulty " + player.difficulty);
      text.textContent = "Verified" + (run.from_saved_game ? " (from a saved game)" : "") +
        ": " + each.join("; ") + ".";
    }
    section.appendChild(text);
    const links = document.createElement("p");
    links.appendChild(link("Its recording", run.recording));
    section.appendChild(links);
    return run.status === "pending";
  }

  function boardAddress() {
    const parts = new URLSearchParams({ players: players.value, limit: "100" });
    if (difficulty.value) parts.set("difficulty", difficulty.value);
    if (fromSaved.checked) parts.set("from_saved", "1");
    return "/api/board?" + parts;
  }

  function rememberChoice() {
    const parts = new URLSearchParams();
    if (chosenRun) parts.set("run", chosenRun);
    if (players.value === "2") parts.set("players", "2");
    if (difficulty.value) parts.set("difficulty", difficulty.value);
    if (fromSaved.checked) parts.set("from_saved", "1");
    history.replaceState(null, "", location.pathname + (parts.size ? "?" + parts : ""));
  }

  let timer = null;
  async function refresh() {
    clearTimeout(timer);
    try {
      const [board, pending, rejected] = await Promise.all([read(boardAddress()),
        read("/api/runs?status=pending&limit=50"), read("/api/runs?status=rejected&limit=20")]);
      shownRuns = board.runs;
      showBoard(shownRuns);
      showList("pending", pending.runs, waiting);
      showList("rejected", rejected.runs, (run) => run.reason);
      let more = pending.runs.length > 0;
      if (chosenRun) more = showChosen(await read("/api/runs/" + chosenRun)) || more;
      message.textContent = "";
      // While runs wait for their replay, the page looks again now and then.
      if (more) timer = setTimeout(refresh, 2000);
    } catch (error) {
      message.textContent = "The hall does not answer: " + error.message;
      timer = setTimeout(refresh, 5000);
    }
  }

  for (const control of [players, difficulty, fromSaved])
    control.addEventListener("change", () => {
      rememberChoice();
      refresh();
    });
  document.getElementById("by-difficulty").addEventListener("click", () => {
    byDifficulty = byDifficulty === 1 ? -1 : byDifficulty === -1 ? 0 : 1;
    showBoard(shownRuns);
  });

  read("/api/health").then((health) => {
    siteServed = health.site;
    document.getElementById("play").hidden = !health.site;
  }).catch(() => {}).finally(refresh);
})();
