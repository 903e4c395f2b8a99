// One housekeeper's round in headless chromium at a phone's size: sign in, mark the dirty room
// clean, see the result. Every request must stay on hotelweb itself.
// usage: node housekeeping.mjs BASE_URL ROOM USER PASSWORD   ($HOTELWEB_SCREENSHOTS: a folder for PNGs)
import puppeteer from 'puppeteer-core';

const [base, room, user, password] = process.argv.slice(2);
const shots = process.env.HOTELWEB_SCREENSHOTS;
const fail = (why) => { throw new Error(why); };

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run'],
  timeout: 30000,
});
const timer = setTimeout(() => { console.error('browser test: out of time'); process.exit(2); }, 60000);
try {
  const page = await browser.newPage();
  page.setDefaultTimeout(15000);
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  const outside = [];
  page.on('request', (r) => { if (!r.url().startsWith(base)) outside.push(r.url()); });
  const shot = async (name) => { if (shots) await page.screenshot({ path: `${shots}/${name}.png`, fullPage: true }); };
  const narrow = async (what) => {
    const w = await page.evaluate(() => document.documentElement.scrollWidth);
    if (w > 390) fail(`${what}: ${w}px wide, wider than the phone`);
  };

  await page.goto(`${base}/`);
  if (!page.url().endsWith('/login')) fail(`not sent to sign in: ${page.url()}`);
  await narrow('sign-in');
  await shot('1-signin');

  await page.type('input[name=user]', user);
  await page.type('input[name=password]', password);
  await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
  const list = await page.evaluate(() => document.body.innerText);
  if (!list.includes('待清洁')) fail('the room list did not open after signing in');
  await narrow('room list');
  await shot('2-rooms');

  const button = await page.$(`xpath///form[@action="/change"][input[@name="room"][@value="${room}"]]/button`);
  if (!button) fail(`no 清洁完毕 button for room ${room}`);
  await Promise.all([page.waitForNavigation(), button.tap()]);
  const after = await page.evaluate(() => document.body.innerText);
  if (!after.includes(`房间 ${room} 已改为空闲`)) fail(`no confirmation after cleaning room ${room}`);
  await shot('3-cleaned');

  await page.goto(`${base}/room?no=${encodeURIComponent(room)}`);
  const roomPage = await page.evaluate(() => document.body.innerText);
  if (!roomPage.includes('空闲')) fail(`room ${room} does not show 空闲`);
  await narrow('room page');
  await shot('4-room');

  if (outside.length) fail(`requests outside hotelweb: ${outside.join(' ')}`);
  console.log(`browser test: room ${room} marked clean`);
} finally {
  clearTimeout(timer);
  await browser.close();
}
