export const kitLinks = {
  terms: 'https://halvren.com/terms',
  privacy: 'https://halvren.com/privacy',
  support: 'support@halvren.com',
};

export function aboutLinkUrls(reportSubject) {
  return {
    terms: kitLinks.terms,
    privacy: kitLinks.privacy,
    contact: `mailto:${kitLinks.support}`,
    report: `mailto:${kitLinks.support}?subject=${encodeURIComponent(reportSubject ?? '')}`,
  };
}
